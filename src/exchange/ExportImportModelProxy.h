#pragma once

#include "storage/BackupRestoreModelProxy.h"

// Adds the import and export updates to what the proxy re-publishes.
class ExportImportModelProxy : public BackupRestoreModelProxy {
protected:
    using BackupRestoreModelProxy::observeModel;
    void observeModel(ObservableModel &model) override;
};
