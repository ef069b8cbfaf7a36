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

    qint64 attempt() const { return attempt_; }
    qint64 attemptCount() const { return attemptCount_; }

protected:
    void setAttemptCount(qint64 count) { attemptCount_ = count; }

private:
    qint64 attempt_ = 0;
    qint64 attemptCount_;
};
