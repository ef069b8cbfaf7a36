#pragma once

#include "foundation/ObservableModel.h"
#include "sync/MDatabase.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

// The list of database snapshots the management windows read: index 0 the main database, then the
// extra databases in the database manager's order. Rebuilt whole on every update of the database
// manager and announced as "manage_databases_update" on the main queue. Main thread.
class ManageDatabasesModel : public ObservableModel, public std::enable_shared_from_this<ManageDatabasesModel> {
public:
    // Created on first use: builds the list and follows the database manager.
    static ManageDatabasesModel &instance();
    ~ManageDatabasesModel() override;

    void updateDatabases();
    void databaseManagerDidUpdate(const Update &update);

    QList<std::shared_ptr<const MDatabase>> allDatabases() const { return m_databases; }
    qint64 databaseCount() const { return m_databases.size(); }
    // None outside 0 <= index < databaseCount().
    std::shared_ptr<const MDatabase> databaseAtIndex(qint64 index) const;
    std::shared_ptr<const MDatabase> mainDatabase() const;
    // The snapshot named by currentDatabaseName(), else the main database's.
    std::shared_ptr<const MDatabase> currentDatabase() const;
    QString currentDatabaseName() const { return m_currentDatabaseName; }
    qint64 extraDatabaseCount() const { return databaseCount() - 1; }
    // Extra database number index (list entry index + 1); 0 <= index < extraDatabaseCount().
    std::shared_ptr<const MDatabase> extraDatabaseAtIndex(qint64 index) const;

    static bool databaseWithNameAlreadyExists(const QString &name);
    // Letters and digits of any script, and spaces.
    static bool validateDatabaseName(const QString &name);
    // The password held by an open database; none when it is not open. The name must be listed.
    static std::optional<QString> passwordForDatabase(const QString &name);

private:
    ManageDatabasesModel();
    void rebuild();

    QList<std::shared_ptr<const MDatabase>> m_databases;
    QString m_currentDatabaseName;
};
