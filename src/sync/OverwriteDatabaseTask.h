#pragma once

#include "sync/SyncTask.h"

// Replaces the cloud copy with the local database file, without a revision check.
class OverwriteDatabaseTask : public SyncTask {
public:
    using SyncTask::SyncTask;

    bool syncDatabase(SyncModel &model, Error *error) override;
};
