#include "RestoreFromCloudTask.h"

#include "DatabaseSynchronizer.h"

bool RestoreFromCloudTask::syncDatabase(SyncModel &model, Error *error) {
    return DatabaseSynchronizer::restoreFromCloud(model, error);
}
