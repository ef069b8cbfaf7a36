#pragma once

#include <QString>
#include <memory>
#include <optional>

class Cloud;
class DatabaseConfig;
class DatabaseModel;
class DatabaseModelProxy;
class Model;
class ModelProxy;

// Resolves a database (the main or the current one, by subclass) afresh on every call: its model,
// proxies, name, card model, configuration and cloud. Made by DataSourceFactory; callers keep the
// one they got, so that isDatabaseChanged() remembers what it saw last.
class DataSource {
public:
    virtual ~DataSource();

    // The base resolves nothing.
    virtual std::shared_ptr<DatabaseModel> databaseModel() const;
    virtual std::shared_ptr<DatabaseModelProxy> databaseModelProxy() const;
    virtual std::shared_ptr<ModelProxy> modelProxy() const;

    // Of databaseModel(); none (empty) when there is no database model.
    QString databaseName() const;
    std::shared_ptr<Model> model() const;
    std::shared_ptr<DatabaseConfig> config() const;
    std::shared_ptr<Cloud> cloud() const;

    // Whether the resolved database's name differs from the one seen at the last call.
    bool isDatabaseChanged();

protected:
    explicit DataSource(std::optional<QString> prevDatabaseName = std::nullopt);

private:
    std::optional<QString> m_prevDatabaseName;
};
