#pragma once

#include "sync/TwoWaySyncTask.h"

#include <memory>

// A two-way synchronisation that posts itself again after a transient failure, waiting twice as
// long each time: 1 s before the first run, then 2, 4, 8, 16 and 32 s, at most attemptCount
// retries. No retry is posted while the application is terminating.
class BackoffSyncTask : public TwoWaySyncTask, public std::enable_shared_from_this<BackoffSyncTask> {
public:
    BackoffSyncTask(QString databaseName, std::optional<QString> cloudPassword);

    // Read by the service when the task is posted: 2^attempt seconds.
    double delay() const override;
    void syncDidFailWithUnknownError() override;

    qint64 attempt() const { return m_attempt; }
    qint64 attemptCount() const { return m_attemptCount; }

protected:
    void setAttemptCount(qint64 count) { m_attemptCount = count; }

private:
    qint64 m_attempt = 0;
    qint64 m_attemptCount;
};
