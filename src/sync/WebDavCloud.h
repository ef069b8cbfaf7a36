#pragma once

#include "sync/Cloud.h"

// The WebDAV account of a database (kind "webdav"): signing in means configuring the server, so the
// settings can be opened again in every state.
class WebDavCloud : public Cloud {
public:
    WebDavCloud(CloudOwner *databaseModel, bool shouldMigrate);

    bool canReauthenticate() const override;
    QString stateText() const override;
    QString reauthenticateButton() const override;
};
