#pragma once

#include "sync/SyncTask.h"

// Replaces the local database file with the cloud copy.
class RestoreFromCloudTask : public SyncTask {
public:
    using SyncTask::SyncTask;

    bool syncDatabase(SyncModel &model, Error *error) override;
};
