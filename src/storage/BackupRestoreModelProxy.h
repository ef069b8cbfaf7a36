#pragma once

#include "storage/LocalModelProxy.h"

// Adds the backup and restore updates to what the proxy re-publishes.
class BackupRestoreModelProxy : public LocalModelProxy {
protected:
    using LocalModelProxy::observeModel;
    void observeModel(ObservableModel &model) override;
};
