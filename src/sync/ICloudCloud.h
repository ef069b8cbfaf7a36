#pragma once

#include "sync/Cloud.h"

// The iCloud account of a database (kind "icloud"). It keeps synchronising after the provider
// refused the credentials, since the system account may come back on its own.
class ICloudCloud : public Cloud {
public:
    ICloudCloud(CloudOwner *databaseModel, bool shouldMigrate);

    bool canSync() const override;
    // Warns when an extra database is set to synchronise through iCloud.
    std::optional<QString> warningForRestoreMode(bool isRestore) const override;
};
