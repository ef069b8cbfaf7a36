#pragma once

#include "sync/OAuthLoopbackClient.h"

#include <QString>
#include <QUrl>

// Where the Google Drive driver finds its services and which OAuth client it signs in as, read from
// the user defaults on every use (SyncNames::GDrive keys), so tests and deployments can point them
// elsewhere. Addresses fall back to Google's; the client identifier and secret have no built-in
// value: without an identifier no sign-in starts, and the secret is sent only when one is set.
class GDriveDriverSettings {
public:
    static QUrl authorizationUrl();
    static QUrl tokenUrl();
    // The Drive API's base address; requests go to "<base>/drive/v3/..." and "<base>/upload/drive/v3/...".
    static QUrl apiUrl();
    // The page the browser is sent to after the redirect; empty: a short text page of our own.
    static QUrl successPageUrl();
    static QString clientId();
    static QString clientSecret();
    // The sign-in client of these settings, without scopes: a refresh keeps those granted at sign-in.
    static OAuthLoopbackClient::Settings oauth();
    // The keychain item of the authorisation that earlier versions kept for all databases; empty:
    // nothing to migrate.
    static QString legacyKeychainItemName();

private:
    static QString stringSetting(const QString &key, const QString &fallback = QString());
};
