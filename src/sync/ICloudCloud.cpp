/*
 * Creates the driver of a database's iCloud account on construction and settles when that account
 * may synchronise: in the states Authenticated and AuthenticationError, and in no other. A restore
 * gets no extra-database warning.
 */
#include "sync/ICloudCloud.h"

#include "platform/Strings.h"
#include "storage/DatabaseConfig.h"
#include "sync/SyncNames.h"

ICloudCloud::ICloudCloud(CloudOwner *databaseModel, bool shouldMigrate)
    : Cloud(SyncNames::Kind::icloud, databaseModel, shouldMigrate) {
    createDriver(shouldMigrate);
}

bool ICloudCloud::canSync() const {
    const qint64 state = this->state();
    return state == Authenticated || state == AuthenticationError;
}

std::optional<QString> ICloudCloud::warningForRestoreMode(bool isRestore) const {
    // The main database has the empty name.
    if (!isRestore && !config().databaseName().isEmpty())
        return Strings::localized(QStringLiteral("icloud_extra_database_warning"));
    return std::nullopt;
}
