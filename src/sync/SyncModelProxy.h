#pragma once

#include "exchange/ExportImportModelProxy.h"

// Adds the synchronisation and cloud-account updates to what the proxy re-publishes.
class SyncModelProxy : public ExportImportModelProxy {
protected:
    using ExportImportModelProxy::observeModel;
    void observeModel(ObservableModel &model) override;
};
