#pragma once

#include "foundation/ObservableProxy.h"

// Follows the card model of the main or the current database, so that a view keeps one
// registration while the database behind it changes. Re-posts "model_update" and
// "simulated_update" synchronously.
class ModelProxy : public ObservableProxy {
protected:
    using ObservableProxy::observeModel;
    void observeModel(ObservableModel &model) override;
    // "model_update" on the main queue: the card model behind the proxy changed.
    void notifyUpdate() override;
};
