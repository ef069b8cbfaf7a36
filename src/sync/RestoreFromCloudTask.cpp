/*
 * Passes the run to DatabaseSynchronizer::restoreFromCloud and returns its result unchanged.
 */
#include "sync/RestoreFromCloudTask.h"

#include "sync/DatabaseSynchronizer.h"

bool RestoreFromCloudTask::syncDatabase(SyncModel &model, Error *error) {
    return DatabaseSynchronizer::restoreFromCloud(model, error);
}
