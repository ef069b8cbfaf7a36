#include "DeleteInCloudTask.h"

#include "DatabaseSynchronizer.h"

bool DeleteInCloudTask::syncDatabase(SyncModel &model, Error *error) {
    return DatabaseSynchronizer::deleteInCloud(model, error);
}
