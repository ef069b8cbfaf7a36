/*
 * Gets the main database's model and proxy from the resolver's functions, passing true to both; a
 * function that is not set gives null instead of being called.
 */
#include "storage/MainDataSource.h"

#include "storage/LocalModel.h"
#include "storage/ModelProxy.h"

MainDataSource::MainDataSource() : DataSource(QString()) {}

std::shared_ptr<LocalModel> MainDataSource::databaseModel() const {
    const auto resolve = resolver().databaseModel;
    return resolve ? resolve(true) : nullptr;
}

std::shared_ptr<ModelProxy> MainDataSource::modelProxy() const {
    const auto resolve = resolver().modelProxy;
    return resolve ? resolve(true) : nullptr;
}
