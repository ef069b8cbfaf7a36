/*
 * Copies the chosen file over the model's own path and reports the outcome to that model.
 */
#include "storage/RestoreDatabaseTask.h"

#include "storage/BackupRestoreModel.h"
#include "storage/FileCopy.h"

RestoreDatabaseTask::RestoreDatabaseTask(QString databaseName, QUrl url)
    : DatabaseTask(std::move(databaseName)), m_url(std::move(url)) {
    setTheWhat(Storage::TaskCode::Restore);
}

void RestoreDatabaseTask::execute() {
    // The cast gives null both for a missing model and for one of another type; either way nothing
    // is copied.
    const auto model = std::dynamic_pointer_cast<BackupRestoreModel>(databaseModel());
    if (!model)
        return;
    const QString source = m_url.toLocalFile();
    Error error;
    if (FileCopy::copy(source, model->path(), &error))
        model->restoreDatabaseDidCompleteWithPath(source);
    else
        model->restoreDatabaseDidFailWithError(error.description);
}
