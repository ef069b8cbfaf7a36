#pragma once

#include "platform/Seam.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class DatabaseConfig;
class LocalModel;
class Model;
class ModelProxy;

// Resolves a database (the main or the current one, by subclass) afresh on every call: its model,
// proxy, name, card model and configuration. Made by DataSourceFactory; callers keep the one they
// got, so that isDatabaseChanged() remembers what it saw last.
class DataSource {
public:
    virtual ~DataSource();

    // The base resolves nothing. The database model is the top of its chain, which sits above
    // storage: callers that need its upper layers cast to them.
    virtual std::shared_ptr<LocalModel> databaseModel() const;
    virtual std::shared_ptr<ModelProxy> modelProxy() const;

    // Of databaseModel(); none (empty) when there is no database model.
    QString databaseName() const;
    std::shared_ptr<Model> model() const;
    std::shared_ptr<DatabaseConfig> config() const;

    // Whether the resolved database's name differs from the one seen at the last call.
    bool isDatabaseChanged();

    // How databases are found. The list of databases lives above storage and is plugged in at
    // start-up; unplugged, nothing resolves. Any thread.
    struct Resolver {
        std::function<std::shared_ptr<LocalModel>(bool main)> databaseModel;
        std::function<std::shared_ptr<ModelProxy>(bool main)> modelProxy;
        std::function<std::shared_ptr<LocalModel>(const QString &databaseName)> databaseModelNamed;
        std::function<QStringList()> databaseNames; // of every database model, the main one first
    };
    static Seam<Resolver> resolverSeam;
    static Resolver resolver();
    // Through the plugged resolver; none when nothing is plugged.
    static std::shared_ptr<LocalModel> databaseModelNamed(const QString &databaseName);
    static QStringList databaseNames();

protected:
    explicit DataSource(std::optional<QString> prevDatabaseName = std::nullopt);

private:
    std::optional<QString> m_prevDatabaseName;
};
