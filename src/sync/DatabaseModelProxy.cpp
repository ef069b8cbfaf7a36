/*
 * Subscribes to a model's rename completion and failure after the base class has made its own
 * subscriptions.
 */
#include "sync/DatabaseModelProxy.h"

#include "storage/StorageConstants.h"

void DatabaseModelProxy::observeModel(ObservableModel &model) {
    SyncModelProxy::observeModel(model);
    observeModel(model, Storage::UpdateName::renameDatabaseCompletion);
    observeModel(model, Storage::UpdateName::renameDatabaseFail);
}
