#include "sync/BackoffSyncTask.h"

#include "storage/DatabaseService.h"
#include "sync/SyncNames.h"

#include <cmath>

BackoffSyncTask::BackoffSyncTask(QString databaseName, std::optional<QString> cloudPassword)
    : TwoWaySyncTask(std::move(databaseName), std::move(cloudPassword)),
      m_attemptCount(SyncNames::backoffAttemptCount) {}

double BackoffSyncTask::delay() const {
    return std::pow(2.0, double(m_attempt)) * 1000.0;
}

void BackoffSyncTask::syncDidFailWithUnknownError() {
    if (m_attempt >= m_attemptCount)
        return;
    // What is queued still runs while the service drains, but nothing new is started.
    if (DatabaseService::instance().isTerminating())
        return;
    ++m_attempt;
    DatabaseService::instance().postTask(shared_from_this());
}
