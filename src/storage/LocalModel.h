#pragma once

#include "foundation/ObservableModel.h"
#include "platform/Error.h"
#include "platform/Seam.h"
#include "storage/StorageConstants.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class DatabaseConfig;
class Model;
class XDatabase;

// The bottom layer of a database model: one database file, loaded or not. It holds the load state,
// the master password while the database is open, the decrypted document under a recursive lock and
// the database's configuration, and it creates, loads, saves, unloads, resets and deletes the
// database. File work runs as tasks on the database's queue; every update of the chain is delivered
// on the main queue.
//
// Always owned by a std::shared_ptr: the load updates carry the model itself.
class LocalModel : public ObservableModel, public std::enable_shared_from_this<LocalModel> {
public:
    explicit LocalModel(const QString &fileName);
    ~LocalModel() override;

    QString fileName() const;
    // Also moves the configuration file to the new database name.
    void setFileName(const QString &fileName);
    // The database name inside the file name; "" for the main database.
    QString name() const;
    QString displayName() const;
    QString path() const;
    qint64 size() const;
    bool databaseExists() const;
    bool isMainDatabase() const;

    qint64 loadState() const { return m_loadState; }
    bool isUnloaded() const { return m_loadState == Storage::LoadState::Unloaded; }
    bool isLoaded() const { return m_loadState == Storage::LoadState::Loaded; }
    // The error code of the last failed load; 0 after a load, reset or unload. 6 is a wrong password.
    qint64 loadDatabaseError() const { return m_loadDatabaseError; }
    // The master password held in memory.
    std::optional<QString> password() const;
    std::shared_ptr<DatabaseConfig> config() const { return m_config; }

    // Takes the document's recursive lock and returns the document; every call is paired with
    // releaseDatabaseAndNotifyUpdate on the same thread.
    std::shared_ptr<XDatabase> getDatabase();
    // Releases the lock; with true posts "database_update".
    void releaseDatabaseAndNotifyUpdate(bool notifyUpdate);

    // True only while loaded and when the text is the password in memory.
    bool validatePassword(const QString &password) const;
    // A new database from the seed document, loaded, with the password kept and stored; then saved.
    void createDatabaseWithPassword(const QString &password);
    // A non-empty password is stored in the keychain under this database; none or empty erases it.
    void savePassword(const std::optional<QString> &password);
    // Loads with the password in memory, else the stored one; false without doing anything when
    // neither exists.
    bool loadDatabaseAsync(bool async);
    // Nothing (false) when already loaded. async: posts the load task and answers true; otherwise
    // runs it on the calling thread and answers false.
    bool loadDatabaseWithPassword(const QString &password, bool async);
    // Posts a save. Each call counts as a save request; a save task writes every change made before
    // the request it starts at.
    void saveDatabase();
    quint64 saveRequestCount() const { return m_saveRequests.load(); }
    // The latest request whose save reached the file, and the latest whose save failed (0: none).
    quint64 savedRequestCount() const { return m_savedRequest.load(); }
    quint64 failedRequestCount() const { return m_failedRequest.load(); }
    // The card model over this database. The top layer of the chain owns one; the lower layers,
    // which storage code sees, none.
    virtual std::shared_ptr<Model> model() const { return nullptr; }
    // After every completed card transaction; the sync layer schedules a synchronisation.
    virtual void syncDatabaseAfterDelay() {}
    // The failure of the last save, or a null Error when it reached the file (or none ran yet).
    Error lastSaveError() const;
    // Back to a fresh, unloaded database without password, keychain item or configuration. Layers
    // above extend it.
    virtual void reset();
    // Unloaded with an empty document; the password stays so that the database can load again.
    void unloadDatabase();
    // The application locked: the decrypted document and the password leave memory. Posted on the
    // database's queue, so a save of the last edit still reaches the file first; it does nothing when
    // the application is unlocked again before it runs.
    void releaseAfterLock();
    // Called by that task.
    void releaseForLock();
    // A password the lock took away, given back once the master password is typed again.
    void restorePassword(const QString &password);
    // Whether this database's password belongs in the keychain now: always for an extra database,
    // which opens with it at start-up; for the main database only while a feature that opens it
    // without typing (fast unlock, biometrics) is on.
    bool keepsPasswordInKeychain() const;
    // Deletes the files and the keychain item, then resets.
    void deleteDatabase();
    void notifyDatabaseManager();

    // Removes the database and configuration files of a database, ignoring errors.
    static void deleteFiles(const QString &databaseName);

    // Called by the load task.
    void loadDatabaseDidStart();
    void loadDatabaseDidCompleteWithPassword(const QString &password, bool scored);
    void loadDatabaseDidFailWithError(const Error &error);
    // Called by the save task with the request count it started at. Posts "save_database_completion".
    void saveDatabaseDidComplete(quint64 request);
    // Posts "save_database_fail" with the error, for the user to be told that the changes are not on disk.
    void saveDatabaseDidFailWithError(const Error &error, quint64 request);

    // The list of databases, which notifyDatabaseManager tells; plugged in at start-up. Any thread.
    static Seam<std::function<void(const QString &databaseName)>> databaseManagerNotifierSeam;

protected:
    void setPassword(const std::optional<QString> &password);
    // Replaces the document by a new one under the lock.
    void replaceDatabase(std::shared_ptr<XDatabase> database);

private:
    std::shared_ptr<XDatabase> m_database;
    std::atomic<qint64> m_loadState{Storage::LoadState::Unloaded};
    std::atomic<qint64> m_loadDatabaseError{0};
    std::atomic<quint64> m_saveRequests{0};
    std::atomic<quint64> m_savedRequest{0};
    std::atomic<quint64> m_failedRequest{0};
    std::shared_ptr<DatabaseConfig> m_config;

    mutable std::mutex m_fieldsMutex; // guards m_fileName, m_password and m_lastSaveError
    QString m_fileName;
    std::optional<QString> m_password;
    Error m_lastSaveError;

    std::recursive_mutex m_lock; // guards m_database
};
