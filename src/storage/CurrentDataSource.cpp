#include "storage/CurrentDataSource.h"

#include "storage/DatabaseManager.h"

CurrentDataSource::CurrentDataSource() : DataSource(std::nullopt) {}

std::shared_ptr<DatabaseModel> CurrentDataSource::databaseModel() const {
    return DatabaseManager::instance().currentDatabaseModel();
}

std::shared_ptr<DatabaseModelProxy> CurrentDataSource::databaseModelProxy() const {
    return DatabaseManager::instance().currentDatabaseModelProxy();
}

std::shared_ptr<ModelProxy> CurrentDataSource::modelProxy() const {
    return DatabaseManager::instance().currentModelProxy();
}
