/*
 * Resolves the Google Drive settings from the user defaults at the moment they are asked for;
 * nothing is cached here, so a changed default shows in the next call. The getters go through
 * stringSetting(), and oauth() gathers the sign-in values into a new settings object that later
 * changes to the defaults do not touch.
 */
#include "sync/GDriveDriverSettings.h"

#include "platform/UserDefaults.h"
#include "sync/SyncNames.h"

namespace GDriveNames = SyncNames::GDrive;

// Trimming comes before the test, so a value of blanks counts as unset and gives the fallback,
// while " abc " gives "abc".
QString GDriveDriverSettings::stringSetting(const QString &key, const QString &fallback) {
    const QString value = UserDefaults::standard().stringForKey(key).trimmed();
    return value.isEmpty() ? fallback : value;
}

QUrl GDriveDriverSettings::authorizationUrl() {
    return QUrl(stringSetting(GDriveNames::authorizationUrlKey, GDriveNames::defaultAuthorizationUrl));
}

QUrl GDriveDriverSettings::tokenUrl() {
    return QUrl(stringSetting(GDriveNames::tokenUrlKey, GDriveNames::defaultTokenUrl));
}

QUrl GDriveDriverSettings::apiUrl() {
    return QUrl(stringSetting(GDriveNames::apiUrlKey, GDriveNames::defaultApiUrl));
}

// No fallback is passed, so an unset key gives an empty QUrl.
QUrl GDriveDriverSettings::successPageUrl() {
    return QUrl(stringSetting(GDriveNames::successPageUrlKey));
}

QString GDriveDriverSettings::clientId() {
    return stringSetting(GDriveNames::clientIdKey);
}

QString GDriveDriverSettings::clientSecret() {
    return stringSetting(GDriveNames::clientSecretKey);
}

QString GDriveDriverSettings::legacyKeychainItemName() {
    return stringSetting(GDriveNames::legacyKeychainItemKey);
}

OAuthLoopbackClient::Settings GDriveDriverSettings::oauth() {
    OAuthLoopbackClient::Settings settings;
    settings.authorizationUrl = authorizationUrl();
    settings.tokenUrl = tokenUrl();
    settings.clientId = clientId();
    settings.clientSecret = clientSecret();
    settings.successPageUrl = successPageUrl();
    settings.transferTimeoutMs = GDriveNames::transferTimeoutMs;
    return settings;
}
