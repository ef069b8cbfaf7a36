/*
 * Copies one database into the backup folder under a dated name that is still free. The folder is
 * read when the task runs, so a change made after posting counts. Reports go to AutoBackupModel
 * for the main database only; the other databases are copied silently, even on failure.
 */
#include "storage/BackupTask.h"

#include "foundation/SettingsModel.h"
#include "storage/AutoBackupModel.h"
#include "storage/DatabaseUtils.h"
#include "storage/FileCopy.h"
#include "storage/LocalModel.h"

#include <QDir>
#include <QFileInfo>

BackupTask::BackupTask(QString databaseName) : DatabaseTask(std::move(databaseName)) {
    setTheWhat(Storage::TaskCode::AutoBackup);
}

std::optional<QString> BackupTask::loadLocation() {
    const QByteArray bookmark = SettingsModel::instance().backupLocationBookmark();
    if (bookmark.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(bookmark);
}

std::optional<QString> BackupTask::backupUrlForDatabase(const LocalModel &database) {
    const QString folder = SettingsModel::instance().backupLocation();
    if (folder.isEmpty())
        return std::nullopt;
    const QDir directory(folder);
    // Counts up until a name is free, so earlier backups are never chosen as the target: if the
    // names for copies 0 and 1 exist, copy 2 is used.
    for (qint64 copy = 0;; ++copy) {
        const QString path = directory.filePath(DatabaseUtils::fileNameWithDate(database.fileName(), copy));
        if (!QFileInfo::exists(path))
            return path;
    }
}

void BackupTask::execute() {
    const std::shared_ptr<LocalModel> model = databaseModel();
    if (!model)
        return;
    const bool isMain = model->isMainDatabase();
    if (isMain)
        AutoBackupModel::instance().backupDatabaseDidStart();

    Error error;
    bool copied = false;
    if (const std::optional<QString> target = backupUrlForDatabase(*model)) {
        copied = FileCopy::copy(model->path(), *target, &error);
        if (copied && isMain)
            AutoBackupModel::instance().backupDatabaseDidComplete(*target);
    } else {
        error = Error(Storage::errorDomain, Storage::ErrorCode::WriteFailed, QStringLiteral("No backup folder is set"));
    }
    // Covers both a missing folder and a failed copy, so each run for the main database ends in
    // exactly one result.
    if (!copied && isMain)
        AutoBackupModel::instance().backupDatabaseDidFailWithError(error);
}
