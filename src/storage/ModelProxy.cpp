/*
 * Subscribes the proxy to two update names and announces a changed model like a data update.
 */
#include "storage/ModelProxy.h"

#include "storage/StorageConstants.h"

void ModelProxy::observeModel(ObservableModel &model) {
    observeModel(model, Storage::UpdateName::modelUpdate);
    observeModel(model, Storage::UpdateName::simulatedUpdate);
}

void ModelProxy::notifyUpdate() {
    notifyUpdateAsync(Storage::UpdateName::modelUpdate);
}
