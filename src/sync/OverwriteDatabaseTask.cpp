#include "OverwriteDatabaseTask.h"

#include "DatabaseSynchronizer.h"

bool OverwriteDatabaseTask::syncDatabase(SyncModel &model, Error *error) {
    return DatabaseSynchronizer::overwriteDatabase(model, error);
}
