/*
 * Derives the name, card model and configuration from whatever databaseModel() returns at that
 * moment, so a subclass that overrides it serves all three. The static lookups take a copy of the
 * plugged resolver and answer null or an empty list when the function they need is unset.
 */
#include "storage/DataSource.h"

#include "storage/LocalModel.h"
#include "storage/Model.h"
#include "storage/ModelProxy.h"

Seam<DataSource::Resolver> DataSource::resolverSeam("database resolver");

DataSource::DataSource(std::optional<QString> prevDatabaseName) : m_prevDatabaseName(std::move(prevDatabaseName)) {}

DataSource::~DataSource() = default;

std::shared_ptr<LocalModel> DataSource::databaseModel() const {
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

bool DataSource::isDatabaseChanged() {
    const auto model = databaseModel();
    // No database counts as nullopt, which differs from an empty name. Going from an open database
    // to none therefore answers true once, and false on the next call.
    const std::optional<QString> name = model ? std::optional<QString>(model->name()) : std::nullopt;
    if (name == m_prevDatabaseName)
        return false;
    m_prevDatabaseName = name;
    return true;
}

DataSource::Resolver DataSource::resolver() {
    return resolverSeam.copy();
}

std::shared_ptr<LocalModel> DataSource::databaseModelNamed(const QString &databaseName) {
    const auto find = resolver().databaseModelNamed;
    return find ? find(databaseName) : nullptr;
}

QStringList DataSource::databaseNames() {
    const auto names = resolver().databaseNames;
    return names ? names() : QStringList();
}
