/*
 * Looks the database model up when the task runs, not when it is made, and does nothing if there
 * is none.
 */
#include "storage/ReleaseDatabaseTask.h"

#include "storage/LocalModel.h"

ReleaseDatabaseTask::ReleaseDatabaseTask(QString databaseName) : DatabaseTask(std::move(databaseName)) {
    setTheWhat(Storage::TaskCode::Release);
}

void ReleaseDatabaseTask::execute() {
    if (const std::shared_ptr<LocalModel> model = databaseModel())
        model->releaseForLock();
}
