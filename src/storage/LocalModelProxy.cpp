/*
 * Passes on five updates of the watched database model, the save failure among them, and posts its
 * own "database_update" asynchronously when told that the watched database changed.
 */
#include "storage/LocalModelProxy.h"

#include "storage/StorageConstants.h"

void LocalModelProxy::observeModel(ObservableModel &model) {
    for (const QString &update : {Storage::UpdateName::databaseUpdate, Storage::UpdateName::loadDatabaseStart,
                                  Storage::UpdateName::loadDatabaseCompletion, Storage::UpdateName::loadDatabaseFail,
                                  Storage::UpdateName::saveDatabaseFail})
        observeModel(model, update);
}

void LocalModelProxy::notifyUpdate() {
    notifyUpdateAsync(Storage::UpdateName::databaseUpdate);
}
