#include "sync/GDriveDriverSettings.h"

#include "platform/UserDefaults.h"
#include "sync/SyncNames.h"

namespace Names = SyncNames::GDrive;

QString GDriveDriverSettings::stringSetting(const QString &key, const QString &fallback) {
    const QString value = UserDefaults::standard().stringForKey(key).trimmed();
    return value.isEmpty() ? fallback : value;
}

QUrl GDriveDriverSettings::authorizationUrl() {
    return QUrl(stringSetting(Names::authorizationUrlKey, Names::defaultAuthorizationUrl));
}

QUrl GDriveDriverSettings::tokenUrl() {
    return QUrl(stringSetting(Names::tokenUrlKey, Names::defaultTokenUrl));
}

QUrl GDriveDriverSettings::apiUrl() {
    return QUrl(stringSetting(Names::apiUrlKey, Names::defaultApiUrl));
}

QUrl GDriveDriverSettings::successPageUrl() {
    return QUrl(stringSetting(Names::successPageUrlKey));
}

QString GDriveDriverSettings::clientId() {
    return stringSetting(Names::clientIdKey);
}

QString GDriveDriverSettings::clientSecret() {
    return stringSetting(Names::clientSecretKey);
}

QString GDriveDriverSettings::legacyKeychainItemName() {
    return stringSetting(Names::legacyKeychainItemKey);
}

OAuthLoopbackClient::Settings GDriveDriverSettings::oauth() {
    OAuthLoopbackClient::Settings settings;
    settings.authorizationUrl = authorizationUrl();
    settings.tokenUrl = tokenUrl();
    settings.clientId = clientId();
    settings.clientSecret = clientSecret();
    settings.successPageUrl = successPageUrl();
    settings.transferTimeoutMs = Names::transferTimeoutMs;
    return settings;
}
