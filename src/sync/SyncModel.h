#pragma once

#include "exchange/ExportImportModel.h"
#include "platform/Error.h"
#include "sync/ModelCloudOwner.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class Cloud;
class DatabaseServiceTask;

// The synchronisation layer of a database model. It owns the database's cloud account, keeps the
// outcome of the last synchronisation in the database configuration, is the one place that creates
// and posts the synchronisation tasks, receives their reports, and publishes every change of
// synchronisation or account state as an update on the main queue (each followed by a notice to
// the list of databases).
//
// Starting a synchronisation:
//   syncDatabase()            on demand, after an import, a rename; one run.
//   syncDatabaseWithBackoff() after an unlock; retries transient failures after 1, 2, 4, 8, 16, 32 s.
//   syncDatabaseAfterDelay()  after every completed card transaction; runs 60 s later, retries
//                             transient failures twice more, 60 s apart.
//   changeCloudPassword(old)  after a change of the master password: the cloud copy is still
//                             encrypted with the old one; the next synchronisations open it with it
//                             until one succeeds and re-encrypts it.
// All of them share one task code, so a synchronisation that starts drops the others still queued.
class SyncModel : public ExportImportModel, public ModelCloudOwner {
public:
    explicit SyncModel(const QString &fileName);
    ~SyncModel() override;

    // The model's own configuration (a shared pointer), not the account's accessor.
    using LocalModel::config;

    // The account. Replaced on every change of kind; callers keep the pointer they got for the
    // length of their work.
    std::shared_ptr<Cloud> cloud() const;
    void setCloud(std::shared_ptr<Cloud> cloud);
    // The account of cloudName(); migration of the old application-wide settings only for the main
    // database whose configuration has never named a cloud kind.
    void createCloud();
    // Moves the synchronisation settings of the application-wide layout of earlier versions into the
    // configuration; true when there were any.
    bool migrate();
    // Switches to another kind (main thread): signs the old account out and forgets the outcome of
    // the last synchronisation. The current kind's name changes nothing.
    void setCloudWithName(const QString &name);
    // The chain's reset, then idle, no cloud password and the "none" kind.
    void reset() override;
    // Every update name of this layer, for windows that observe them all.
    static QStringList cloudSyncUpdates();

    // Values kept in the configuration.
    QString cloudName() const;
    void setCloudName(const QString &name);
    qint64 lastSyncError() const;
    void setLastSyncError(qint64 code);
    std::optional<QString> lastSyncErrorInfo() const;
    void setLastSyncErrorInfo(const std::optional<QString> &info);
    // When the last synchronisation task ended, successfully or not.
    std::optional<QDateTime> lastSyncTime() const;
    void setLastSyncTime(const std::optional<QDateTime> &time);
    // When the last synchronisation task ended successfully.
    std::optional<QDateTime> lastSyncCompletion() const;
    void setLastSyncCompletion(const std::optional<QDateTime> &time);

    // The account can synchronise and the database is loaded.
    bool canSync() const override;
    bool isSyncing() const;
    bool hasSyncError() const;
    QString syncErrorText() const;
    static QString syncErrorText(qint64 code);
    // The last task failed and the last success is at least three whole days old.
    bool shouldWarnOutOfSync() const;

    // The master password the cloud copy is still encrypted with, when it differs from the local
    // one. Memory only.
    std::optional<QString> cloudPassword() const;
    void setCloudPassword(const std::optional<QString> &password);
    qint64 syncState() const { return m_syncState.load(); }
    void setSyncState(qint64 state) { m_syncState.store(state); }

    // Posting work (see above). restoreFromCloud() replaces the local file with the cloud copy
    // (the caller reloads it on "sync_database_completion"); overwriteCloudDatabase() replaces the
    // cloud copy without a revision check; deleteInCloud() removes the cloud copy.
    void syncDatabase() override;
    void syncDatabaseWithBackoff();
    void syncDatabaseAfterDelay() override;
    void changeCloudPassword(const QString &password);
    void restoreFromCloud();
    void overwriteCloudDatabase();
    void deleteInCloud();

    // Reports of the synchronisation tasks, on the database's queue.
    void syncDatabaseDidStart();
    void syncDatabaseDidComplete();
    void syncDatabaseDidFailWithError(const Error &error);
    // The log's word for a code.
    static QString errorString(qint64 code);
    // The error as kept under "last_sync_error_info": domain, code, description and the errors
    // underneath it.
    static QString printableError(const Error &error);

    // Reports of the account; those of a replaced account are ignored.
    void cloudStateDidChange(Cloud &cloud) override;
    void userInfoDidChange(Cloud &cloud) override;

protected:
    DatabaseConfig &modelConfig() override;

private:
    void post(std::shared_ptr<DatabaseServiceTask> task);
    void notify(const QString &update);
    bool isCurrentCloud(const Cloud &cloud) const;

    std::atomic<qint64> m_syncState;
    mutable std::mutex m_fieldsMutex; // guards m_cloudPassword and m_cloud
    std::optional<QString> m_cloudPassword;
    std::shared_ptr<Cloud> m_cloud;
};
