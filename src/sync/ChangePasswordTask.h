#pragma once

#include "sync/TwoWaySyncTask.h"

// The synchronisation that re-encrypts the cloud copy after a change of the master password: the
// cloud password given forces an upload.
class ChangePasswordTask : public TwoWaySyncTask {
public:
    using TwoWaySyncTask::TwoWaySyncTask;
};
