/*
 * Finds the current database afresh on each call by passing false to the plugged resolver's
 * functions, and gives null where a function is unset.
 */
#include "storage/CurrentDataSource.h"

#include "storage/LocalModel.h"
#include "storage/ModelProxy.h"

CurrentDataSource::CurrentDataSource() : DataSource(std::nullopt) {}

std::shared_ptr<LocalModel> CurrentDataSource::databaseModel() const {
    const auto resolve = resolver().databaseModel;
    return resolve ? resolve(false) : nullptr;
}

std::shared_ptr<ModelProxy> CurrentDataSource::modelProxy() const {
    const auto resolve = resolver().modelProxy;
    return resolve ? resolve(false) : nullptr;
}
