/*
 * Fills in the work step of the SyncTask frame by passing model, stored password and error slot to
 * DatabaseSynchronizer.
 */
#include "sync/TwoWaySyncTask.h"

#include "sync/DatabaseSynchronizer.h"

TwoWaySyncTask::TwoWaySyncTask(QString databaseName, std::optional<QString> cloudPassword)
    : SyncTask(std::move(databaseName)), m_cloudPassword(std::move(cloudPassword)) {}

bool TwoWaySyncTask::syncDatabase(SyncModel &model, Error *error) {
    return DatabaseSynchronizer::syncDatabase(model, m_cloudPassword, error);
}
