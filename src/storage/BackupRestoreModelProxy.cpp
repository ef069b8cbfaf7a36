/*
 * Subscribes the proxy to success and failure of both backup and restore, after the base class has
 * subscribed to its own updates.
 */
#include "storage/BackupRestoreModelProxy.h"

#include "storage/StorageConstants.h"

void BackupRestoreModelProxy::observeModel(ObservableModel &model) {
    LocalModelProxy::observeModel(model);
    for (const QString &update :
         {Storage::UpdateName::backupDatabaseCompletion, Storage::UpdateName::backupDatabaseFail,
          Storage::UpdateName::restoreDatabaseCompletion, Storage::UpdateName::restoreDatabaseFail})
        observeModel(model, update);
}
