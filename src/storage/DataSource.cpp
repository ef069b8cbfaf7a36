#include "storage/DataSource.h"

#include "storage/DatabaseModel.h"
#include "storage/DatabaseModelProxy.h"
#include "storage/Model.h"
#include "storage/ModelProxy.h"

DataSource::DataSource(std::optional<QString> prevDatabaseName) : m_prevDatabaseName(std::move(prevDatabaseName)) {}

DataSource::~DataSource() = default;

std::shared_ptr<DatabaseModel> DataSource::databaseModel() const {
    return nullptr;
}

std::shared_ptr<DatabaseModelProxy> DataSource::databaseModelProxy() const {
    return nullptr;
}

std::shared_ptr<ModelProxy> DataSource::modelProxy() const {
    return nullptr;
}

QString DataSource::databaseName() const {
    const auto model = databaseModel();
    return model ? model->name() : QString();
}

std::shared_ptr<Model> DataSource::model() const {
    const auto model = databaseModel();
    return model ? model->model() : nullptr;
}

std::shared_ptr<DatabaseConfig> DataSource::config() const {
    const auto model = databaseModel();
    return model ? model->config() : nullptr;
}

std::shared_ptr<Cloud> DataSource::cloud() const {
    const auto model = databaseModel();
    return model ? model->cloud() : nullptr;
}

bool DataSource::isDatabaseChanged() {
    const auto model = databaseModel();
    const std::optional<QString> name = model ? std::optional<QString>(model->name()) : std::nullopt;
    if (name == m_prevDatabaseName)
        return false;
    m_prevDatabaseName = name;
    return true;
}
