#include "BackupRestoreModel.h"

#include <QDebug>

BackupRestoreModel::BackupRestoreModel(const QString &fileName) : LocalModel(fileName) {}

void BackupRestoreModel::backupDatabaseToUrl(const QUrl &url) {
    // TODO: post BackupDatabaseTask(name(), url) once the backup tasks exist.
    Q_UNUSED(url);
    qWarning().noquote() << QStringLiteral("%1: %2").arg(QStringLiteral("Backup database"),
                                                         QStringLiteral("not available in this build"));
}

void BackupRestoreModel::restoreDatabaseFromUrl(const QUrl &url, bool async) {
    // TODO: build RestoreDatabaseTask(name(), url); post it when async, else execute it here.
    Q_UNUSED(url);
    Q_UNUSED(async);
    qWarning().noquote() << QStringLiteral("%1: %2").arg(QStringLiteral("Restore database"),
                                                         QStringLiteral("not available in this build"));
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
