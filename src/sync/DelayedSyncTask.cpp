/*
 * Supplies the attempt count and start delay of a delayed synchronisation; the base class does the
 * rest.
 */
#include "sync/DelayedSyncTask.h"

#include "sync/SyncNames.h"

DelayedSyncTask::DelayedSyncTask(QString databaseName, std::optional<QString> cloudPassword)
    : BackoffSyncTask(std::move(databaseName), std::move(cloudPassword)) {
    setAttemptCount(SyncNames::delayedAttemptCount);
}

double DelayedSyncTask::delay() const {
    return SyncNames::delayedSyncDelayMs;
}
