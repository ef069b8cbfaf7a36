#pragma once

#include "sync/SyncModelProxy.h"

// The top of the proxy chain: adds the rename updates to what the layers below re-publish.
class DatabaseModelProxy : public SyncModelProxy {
protected:
    using SyncModelProxy::observeModel;
    void observeModel(ObservableModel &model) override;
};
