#pragma once

#include "platform/Error.h"
#include "storage/DatabaseTask.h"

class SyncModel;

// Base of the synchronisation tasks: one frame around the work of each. The frame does nothing at
// all without a network, a database model or an account that can synchronise; otherwise it
// announces the start, runs the work and reports the outcome to the model, every failure as a
// "sync_error" value. All synchronisation tasks share one task code, so the service drops those
// still queued for the database when one starts.
class SyncTask : public DatabaseTask {
public:
    explicit SyncTask(QString databaseName);

    void execute() override;

    // The work; true on success. Base: nothing, false.
    virtual bool syncDatabase(SyncModel &model, Error *error);
    // Called after a failure of code 1, before it is reported. Base: nothing.
    virtual void syncDidFailWithUnknownError();
};
