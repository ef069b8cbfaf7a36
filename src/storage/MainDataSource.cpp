#include "storage/MainDataSource.h"

#include "storage/DatabaseManager.h"

MainDataSource::MainDataSource() : DataSource(QString()) {}

std::shared_ptr<DatabaseModel> MainDataSource::databaseModel() const {
    return DatabaseManager::instance().mainDatabaseModel();
}

std::shared_ptr<DatabaseModelProxy> MainDataSource::databaseModelProxy() const {
    return DatabaseManager::instance().mainDatabaseModelProxy();
}

std::shared_ptr<ModelProxy> MainDataSource::modelProxy() const {
    return DatabaseManager::instance().mainModelProxy();
}
