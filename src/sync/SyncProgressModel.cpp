/*
 * Derives the strip's state from a database model by tests in a fixed order, where the first match
 * wins: running, stored error, usable account, otherwise a warning.
 */
#include "sync/SyncProgressModel.h"

#include "platform/Strings.h"
#include "sync/Cloud.h"
#include "sync/CloudFactory.h"
#include "sync/DatabaseModel.h"
#include "sync/SyncNames.h"

SyncProgressModel::State SyncProgressModel::stateFor(const DatabaseModel &databaseModel) {
    if (databaseModel.isSyncing())
        return {Mode::Progress, QString()};
    // Code 0 means no stored error. The syncing test comes first, so an old error stays hidden
    // during a new run.
    if (const qint64 code = databaseModel.lastSyncError())
        return {Mode::Error, errorText(code)};
    const std::shared_ptr<Cloud> cloud = databaseModel.cloud();
    if (cloud && !CloudFactory::isNoneCloud(cloud->name()) && cloud->wasAuthenticated() && !cloud->shouldSwitch())
        return {Mode::Hidden, QString()};
    return {Mode::Error, Strings::localized(QStringLiteral("warning_title"))};
}

QString SyncProgressModel::errorText(qint64 code) {
    switch (code) {
    case SyncNames::ErrorCode::Authentication:
        return Strings::localized(QStringLiteral("authentication_error"));
    case SyncNames::ErrorCode::WrongPassword:
        return Strings::localized(QStringLiteral("passwords_mismatch_error"));
    default:
        // Codes without a text of their own, such as Transient and NoCloudCopy, end here.
        return Strings::localized(QStringLiteral("error_title"));
    }
}
