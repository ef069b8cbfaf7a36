#pragma once

#include "sync/Cloud.h"

// The OneDrive account of a database (kind "msgraph"); the base behaviour throughout.
class MsGraphCloud : public Cloud {
public:
    MsGraphCloud(CloudOwner *databaseModel, bool shouldMigrate);
};
