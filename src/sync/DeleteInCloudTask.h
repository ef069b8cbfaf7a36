#pragma once

#include "sync/SyncTask.h"

// Deletes the cloud copy of the database.
class DeleteInCloudTask : public SyncTask {
public:
    using SyncTask::SyncTask;

    bool syncDatabase(SyncModel &model, Error *error) override;
};
