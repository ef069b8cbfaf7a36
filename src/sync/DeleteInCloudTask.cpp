/*
 * Hands the task's work to DatabaseSynchronizer and returns its answer.
 */
#include "sync/DeleteInCloudTask.h"

#include "sync/DatabaseSynchronizer.h"

bool DeleteInCloudTask::syncDatabase(SyncModel &model, Error *error) {
    return DatabaseSynchronizer::deleteInCloud(model, error);
}
