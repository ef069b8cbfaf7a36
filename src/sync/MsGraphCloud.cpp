/*
 * Builds the account for the msgraph kind and creates its driver.
 */
#include "sync/MsGraphCloud.h"

#include "sync/SyncNames.h"

MsGraphCloud::MsGraphCloud(CloudOwner *databaseModel, bool shouldMigrate)
    : Cloud(SyncNames::Kind::msgraph, databaseModel, shouldMigrate) {
    createDriver(shouldMigrate);
}
