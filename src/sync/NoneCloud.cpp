/*
 * Answers the account questions of an unsynchronised database with fixed values: no renewed
 * sign-in, a localised "disabled" text and the ordinary text colour.
 */
#include "sync/NoneCloud.h"

#include "platform/Strings.h"
#include "sync/SyncNames.h"

NoneCloud::NoneCloud(CloudOwner *databaseModel) : Cloud(SyncNames::Kind::none, databaseModel, false) {}

bool NoneCloud::canReauthenticate() const {
    return false;
}

QString NoneCloud::stateText() const {
    return Strings::localized(QStringLiteral("sync_disabled_state"));
}

Cloud::StateColor NoneCloud::stateColor() const {
    return StateColor::ControlText;
}
