#include "sync/BackoffSyncTask.h"

#include "storage/DatabaseService.h"
#include "sync/SyncNames.h"

#include <cmath>

BackoffSyncTask::BackoffSyncTask(QString databaseName, std::optional<QString> cloudPassword)
    : TwoWaySyncTask(std::move(databaseName), std::move(cloudPassword)), attemptCount_(SyncNames::backoffAttemptCount) {
}

double BackoffSyncTask::delay() const {
    return std::pow(2.0, double(attempt_)) * 1000.0;
}

void BackoffSyncTask::syncDidFailWithUnknownError() {
    if (attempt_ >= attemptCount_)
        return;
    // What is queued still runs while the service drains, but nothing new is started.
    if (DatabaseService::instance().isTerminating())
        return;
    ++attempt_;
    DatabaseService::instance().postTask(shared_from_this());
}
