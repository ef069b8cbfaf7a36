#pragma once

#include "foundation/ObservableModel.h"

#include <QList>
#include <QString>
#include <memory>
#include <mutex>

class DatabaseModel;
class DatabaseModelProxy;
class ModelProxy;

// The databases on disk: index 0 is always the main database (empty name, file "Kestrova.db"),
// then one database model per extra database file in listing order. It knows the current database
// (the one the main window shows), keeps four proxies on the main and the current database model
// and their card models, creates and deletes extra databases, loads them after an unlock and
// synchronises every database on each unlock. Tasks find their database model through it.
//
// Updates ("database_manager_update", "current_database_change", "load_extra_databases_completed")
// are posted on the main queue. The list is guarded by one lock and may be read from any thread;
// everything else changes on the main thread only.
class DatabaseManager : public ObservableModel, public std::enable_shared_from_this<DatabaseManager> {
public:
    // Created on first use with an empty list. It sits above storage, so storage code reaches it
    // through hooks: the data sources' lookup and the wipe's database step are registered when the
    // program starts; creating the list installs the tasks' lookup, the notices of the database
    // models, the settings' main-database check and its watch on the unlock bookkeeping.
    static DatabaseManager &instance();
    ~DatabaseManager() override;

    // Whether the main database file exists.
    static bool mainDatabaseExists();
    // Whether a database file other than exceptFileName has this database name in any letter case.
    // Names differing only in case must never name two databases: on a case-insensitive file system
    // they are one file.
    static bool hasDatabaseFileNamed(const QString &databaseName, const QString &exceptFileName = QString());

    // Builds the list from the Documents folder (start-up; tests call it again for a new folder).
    void create();

    QList<std::shared_ptr<DatabaseModel>> allDatabaseModels() const;
    // None before create().
    std::shared_ptr<DatabaseModel> mainDatabaseModel() const;
    std::shared_ptr<DatabaseModel> databaseModelByName(const QString &databaseName) const;
    // The model named by currentDatabaseName(), else the main database model.
    std::shared_ptr<DatabaseModel> currentDatabaseModel() const;
    QString currentDatabaseName() const;

    std::shared_ptr<DatabaseModelProxy> mainDatabaseModelProxy() const { return m_mainDatabaseModelProxy; }
    std::shared_ptr<DatabaseModelProxy> currentDatabaseModelProxy() const { return m_currentDatabaseModelProxy; }
    std::shared_ptr<ModelProxy> mainModelProxy() const { return m_mainModelProxy; }
    std::shared_ptr<ModelProxy> currentModelProxy() const { return m_currentModelProxy; }

    // False, changing nothing, when no model has the name or it is already current.
    bool setCurrentDatabaseModelWithName(const QString &databaseName, bool notifyUpdate = true);

    // Adds an extra database; with a non-empty password it is created at once (seed document,
    // keychain, save), with an empty one only the model is added, for a file about to arrive.
    // False, doing nothing, for the empty or an invalid name, or a name that a listed database or a
    // database file already has in any letter case.
    bool createExtraDatabaseWithName(const QString &databaseName, const QString &password);
    // Deletes the files, keychain item and configuration of a listed extra database. False for the
    // main database or a name that is not listed.
    bool deleteExtraDatabaseWithName(const QString &databaseName);
    // Loads every unloaded extra database that has a password in memory or the keychain; true when
    // loads are pending, "load_extra_databases_completed" once none is.
    bool loadExtraDatabasesAsync(bool async);

    void syncDatabases();
    void syncDatabasesWithBackoff();

    // A database model reported a change (any thread).
    void databaseDidUpdate(const QString &databaseName);
    // A database model was renamed (main thread); the current database keeps being current.
    void databaseDidRenameFrom(const QString &oldName, const QString &newName);
    // Deletes every database and rebuilds the list.
    void eraseData();

    // Every update of the unlock bookkeeping: on "unlock" synchronise everything, and at most once in
    // 13 hours make the current card model show again (the expiring-cards warning looks again on it);
    // on "lock" applicationDidLock.
    void applicationDidUnlock(const Update &update);
    // Every database lets go of its document and password (the extra databases' passwords are sealed
    // under the main one until its next unlock).
    void applicationDidLock();
    // Follows every update of the model that announces unlocks.
    void observeUnlockModel(ObservableModel &unlockModel);

    // When the current card model was last refreshed for expiring cards (ms since 1970); launch
    // time at first.
    qint64 lastExpiringCardsUpdate() const { return m_lastExpiringCardsUpdate; }
    void setLastExpiringCardsUpdate(qint64 ms) { m_lastExpiringCardsUpdate = ms; }

private:
    DatabaseManager();
    void installHooks();
    void updateDatabaseModels();
    void updateExpiringCards();
    // Gives the extra databases back the passwords a lock sealed, once the main database is open.
    void restoreSealedPasswords();
    void loadDatabaseDidCompleteOrFail(const Update &update);

    mutable std::mutex m_listMutex; // guards m_databaseModels and m_currentDatabaseName
    QString m_currentDatabaseName;
    std::shared_ptr<DatabaseModelProxy> m_mainDatabaseModelProxy;
    std::shared_ptr<DatabaseModelProxy> m_currentDatabaseModelProxy;
    std::shared_ptr<ModelProxy> m_mainModelProxy;
    std::shared_ptr<ModelProxy> m_currentModelProxy;
    qint64 m_loadingExtraDatabases = 0;
    qint64 m_lastExpiringCardsUpdate;
    QList<std::shared_ptr<DatabaseModel>> m_databaseModels;
};
