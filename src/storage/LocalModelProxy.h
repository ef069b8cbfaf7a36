#pragma once

#include "foundation/ObservableProxy.h"

// Re-publishes the updates of the database model it watches (the main or the current database), so
// that a window keeps its one registration while the database behind it changes.
class LocalModelProxy : public ObservableProxy {
protected:
    using ObservableProxy::observeModel;
    // "database_update" and the three load updates.
    void observeModel(ObservableModel &model) override;
    // "database_update", on the main queue: the watched database changed.
    void notifyUpdate() override;
};
