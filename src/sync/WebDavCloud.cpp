/*
 * Ties the general cloud account to the WebDAV kind, creating its driver during construction, and
 * words signing in as configuration.
 */
#include "sync/WebDavCloud.h"

#include "platform/Strings.h"
#include "sync/SyncNames.h"

WebDavCloud::WebDavCloud(CloudOwner *databaseModel, bool shouldMigrate)
    : Cloud(SyncNames::Kind::webdav, databaseModel, shouldMigrate) {
    createDriver(shouldMigrate);
}

bool WebDavCloud::canReauthenticate() const {
    return true;
}

QString WebDavCloud::stateText() const {
    // Only this state has its own wording; all others fall through to the base class.
    if (state() == NotAuthenticated)
        return Strings::localized(QStringLiteral("not_configured_state"));
    return Cloud::stateText();
}

QString WebDavCloud::reauthenticateButton() const {
    return Strings::localized(QStringLiteral("settings_button"));
}
