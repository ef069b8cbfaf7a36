#pragma once

#include "sync/Cloud.h"

// The Dropbox account of a database (kind "dropbox2"); the base behaviour throughout.
class DropboxCloud : public Cloud {
public:
    DropboxCloud(CloudOwner *databaseModel, bool shouldMigrate);
};
