/*
 * Passes the run to DatabaseSynchronizer::overwriteDatabase and returns its result unchanged.
 */
#include "sync/OverwriteDatabaseTask.h"

#include "sync/DatabaseSynchronizer.h"

bool OverwriteDatabaseTask::syncDatabase(SyncModel &model, Error *error) {
    return DatabaseSynchronizer::overwriteDatabase(model, error);
}
