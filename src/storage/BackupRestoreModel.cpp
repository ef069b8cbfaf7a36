/*
 * Hands backup and restore work to tasks and turns their reports into updates for observers. A
 * task gets the database's name and the file address, not this object.
 */
#include "storage/BackupRestoreModel.h"

#include "storage/BackupDatabaseTask.h"
#include "storage/DatabaseService.h"
#include "storage/RestoreDatabaseTask.h"

BackupRestoreModel::BackupRestoreModel(const QString &fileName) : LocalModel(fileName) {}

// The backup task looks its model up by name when it runs; if it finds none of this type, it ends
// without sending an update.
void BackupRestoreModel::backupDatabaseToUrl(const QUrl &url) {
    DatabaseService::instance().postTask(std::make_shared<BackupDatabaseTask>(name(), url));
}

void BackupRestoreModel::restoreDatabaseFromUrl(const QUrl &url, bool async) {
    auto task = std::make_shared<RestoreDatabaseTask>(name(), url);
    if (async)
        DatabaseService::instance().postTask(std::move(task));
    else
        task->execute();
}

void BackupRestoreModel::backupDatabaseDidCompleteWithPath(const QString &path) {
    notifyUpdateAsync(Storage::UpdateName::backupDatabaseCompletion, path);
}

void BackupRestoreModel::backupDatabaseDidFailWithError(const QString &error) {
    notifyUpdateAsync(Storage::UpdateName::backupDatabaseFail, error);
}

void BackupRestoreModel::restoreDatabaseDidCompleteWithPath(const QString &path) {
    unloadDatabase();
    notifyUpdateAsync(Storage::UpdateName::restoreDatabaseCompletion, path);
}

void BackupRestoreModel::restoreDatabaseDidFailWithError(const QString &error) {
    notifyUpdateAsync(Storage::UpdateName::restoreDatabaseFail, error);
}
