/*
 * Ties a database's configuration to what the user sees of its Google Drive account: the title,
 * the button text and the invitation to leave the root folder. The stored location decides which
 * folder is in use, and two stored flags decide whether the invitation is still due. Asking
 * shouldWarnSwitch() uses the warning up, while shouldSwitch() can be asked repeatedly.
 */
#include "sync/GDriveCloud.h"

#include "platform/Strings.h"
#include "storage/DatabaseConfig.h"
#include "storage/StorageConstants.h"
#include "sync/SyncNames.h"

namespace Key = Storage::ConfigKey;

GDriveCloud::GDriveCloud(CloudOwner *databaseModel, bool shouldMigrate)
    : Cloud(SyncNames::Kind::gdrive, databaseModel, shouldMigrate) {
    createDriver(shouldMigrate);
}

bool GDriveCloud::isRootFolder() const {
    return config().stringValueForKey(Key::gdriveLocation) != SyncNames::gdriveAppFolder;
}

QString GDriveCloud::title() const {
    const QString title = Cloud::title();
    // The folder is named only once the account has left the NotAuthenticated state.
    if (state() == NotAuthenticated)
        return title;
    const QString folder =
        isRootFolder() ? QStringLiteral("root_folder_setting") : QStringLiteral("app_folder_setting");
    return title + QStringLiteral(": ") + Strings::localized(folder);
}

QString GDriveCloud::reauthenticateButton() const {
    if (state() == Authenticated)
        return Strings::localized(QStringLiteral("settings_button"));
    return Cloud::reauthenticateButton();
}

bool GDriveCloud::canReauthenticate() const {
    return true;
}

bool GDriveCloud::shouldWarnSwitch() {
    if (!shouldSwitch() || !config().boolValueForKey(Key::gdriveWarnSwitch, Storage::ConfigDefault::gdriveWarnSwitch))
        return false;
    // Cleared before answering, so a caller that gets true must show the warning now.
    config().setBoolValue(false, Key::gdriveWarnSwitch);
    return true;
}

bool GDriveCloud::shouldSwitch() const {
    return isRootFolder() &&
           !config().boolValueForKey(Key::gdriveIgnoreSwitch, Storage::ConfigDefault::gdriveIgnoreSwitch);
}

void GDriveCloud::ignoreSwitch() {
    // Ends both the offer and the warning, since shouldWarnSwitch() asks shouldSwitch() first.
    config().setBoolValue(true, Key::gdriveIgnoreSwitch);
}

std::optional<QString> GDriveCloud::switchMessage() const {
    return QStringLiteral("%1\n\n%2")
        .arg(Strings::localized(QStringLiteral("gdrive_switch_message_1")),
             Strings::localized(QStringLiteral("gdrive_switch_message_2")));
}
