/*
 * Registers the account under the Dropbox kind and creates its driver.
 */
#include "sync/DropboxCloud.h"

#include "sync/SyncNames.h"

DropboxCloud::DropboxCloud(CloudOwner *databaseModel, bool shouldMigrate)
    : Cloud(SyncNames::Kind::dropbox, databaseModel, shouldMigrate) {
    createDriver(shouldMigrate);
}
