/*
 * Wraps a synchronisation in checks and reports: execute() calls the virtual syncDatabase() for
 * the work and turns its result into one completion or failure call on the model.
 */
#include "sync/SyncTask.h"

#include "platform/Reachability.h"
#include "storage/StorageConstants.h"
#include "sync/Cloud.h"
#include "sync/SyncError.h"
#include "sync/SyncModel.h"
#include "sync/SyncNames.h"

SyncTask::SyncTask(QString databaseName) : DatabaseTask(std::move(databaseName)) {
    setTheWhat(Storage::TaskCode::Sync);
}

void SyncTask::execute() {
    // Nothing to report in these cases: the user has not asked for anything that could fail.
    if (!Reachability::isReachable())
        return;
    const auto model = std::dynamic_pointer_cast<SyncModel>(databaseModel());
    if (!model)
        return;
    if (!model->cloud()->canSync())
        return;

    model->syncDatabaseDidStart();
    Error error;
    if (syncDatabase(*model, &error)) {
        model->syncDatabaseDidComplete();
        return;
    }
    // Errors of other domains become code 1, keeping the original as the underlying error; a null
    // error leaves nothing to keep.
    if (error.domain != SyncNames::errorDomain) {
        std::shared_ptr<const Error> underlying;
        if (!error.isNull())
            underlying = std::make_shared<const Error>(error);
        error = SyncError::error(SyncNames::ErrorCode::Transient, QString(), std::move(underlying));
    }
    // Tested after the wrapping, so the hook also runs for errors that only just received code 1.
    if (error.code == SyncNames::ErrorCode::Transient)
        syncDidFailWithUnknownError();
    model->syncDatabaseDidFailWithError(error);
}

bool SyncTask::syncDatabase(SyncModel &, Error *) {
    return false;
}

void SyncTask::syncDidFailWithUnknownError() {}
