#pragma once

#include "sync/Cloud.h"

// The Google Drive account of a database (kind "gdrive"). The database lies either in the
// application's folder or in the root folder of the user's drive, as chosen at sign-in; while the
// root folder is in use the user is invited, once, to switch.
class GDriveCloud : public Cloud {
public:
    GDriveCloud(CloudOwner *databaseModel, bool shouldMigrate);

    // Whether the database lives in the root folder: any "gdrive_location" but the application
    // folder's, absence included.
    bool isRootFolder() const;

    QString title() const override;
    QString reauthenticateButton() const override;
    bool canReauthenticate() const override;

    bool shouldWarnSwitch() override;
    bool shouldSwitch() const override;
    void ignoreSwitch() override;
    std::optional<QString> switchMessage() const override;
};
