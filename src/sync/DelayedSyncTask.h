#pragma once

#include "sync/BackoffSyncTask.h"

// The synchronisation after an edit: starts 60 s after posting, so that a burst of edits costs one
// run (the first to start drops the others), and retries a transient failure twice, 60 s apart.
class DelayedSyncTask : public BackoffSyncTask {
public:
    DelayedSyncTask(QString databaseName, std::optional<QString> cloudPassword);

    double delay() const override;
};
