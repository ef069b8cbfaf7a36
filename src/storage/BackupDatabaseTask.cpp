#include "storage/BackupDatabaseTask.h"

#include "storage/BackupRestoreModel.h"
#include "storage/FileCopy.h"

BackupDatabaseTask::BackupDatabaseTask(QString databaseName, QUrl url)
    : DatabaseTask(std::move(databaseName)), m_url(std::move(url)) {
    setTheWhat(Storage::TaskCode::Backup);
}

void BackupDatabaseTask::execute() {
    const auto model = std::dynamic_pointer_cast<BackupRestoreModel>(databaseModel());
    if (!model)
        return;
    const QString target = m_url.toLocalFile();
    Error error;
    // The copy replaces an existing file in one step, so a failed backup keeps the older one.
    if (FileCopy::copy(model->path(), target, &error))
        model->backupDatabaseDidCompleteWithPath(target);
    else
        model->backupDatabaseDidFailWithError(error.description);
}
