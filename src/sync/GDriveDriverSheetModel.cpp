/*
 * Holds the state behind the location sheet and decides when it ends. A folder click stores the
 * selection and enables Next; Next either ends the sheet or emits warningRequested(), whose answer
 * comes back through warningDidEnd(). The selection and the resulting location are kept apart: the
 * location changes when the sheet ends with a choice. Both ways out meet in endSheet(), and once
 * it has run the handlers change nothing more.
 */
#include "sync/GDriveDriverSheetModel.h"

#include "platform/Strings.h"
#include "sync/CloudFactory.h"
#include "sync/SyncNames.h"

namespace {

// The placeholder is filled in the suffix before the two parts are joined, so a percent sign in
// the folder's text is left alone.
QString folderButtonTitle(const QString &folderKey, const QString &adviceKey) {
    return Strings::localized(folderKey) + QStringLiteral(" (%1)").arg(Strings::localized(adviceKey));
}

} // namespace

GDriveDriverSheetModel::GDriveDriverSheetModel(const std::optional<QString> &location, QObject *parent)
    : QObject(parent), m_location(location) {
    // An empty optional equals no string, so no preset means no selection. An unknown preset
    // selects nothing either, but stays readable through location().
    if (location == SyncNames::gdriveRootFolder || location == SyncNames::gdriveAppFolder) {
        m_selected = location;
        m_isOkEnabled = true;
    }
}

QString GDriveDriverSheetModel::title() {
    return CloudFactory::cloudTitleForName(SyncNames::Kind::gdrive);
}

QString GDriveDriverSheetModel::databaseLocationText() {
    return Strings::localized(QStringLiteral("database_location_text"));
}

QString GDriveDriverSheetModel::rootFolderButtonTitle() {
    return folderButtonTitle(QStringLiteral("root_folder_setting"), QStringLiteral("deprecated_text"));
}

QString GDriveDriverSheetModel::rootFolderText() {
    return Strings::localized(QStringLiteral("root_folder_text"));
}

QString GDriveDriverSheetModel::appFolderButtonTitle() {
    return folderButtonTitle(QStringLiteral("app_folder_setting"), QStringLiteral("recommended_text"));
}

QString GDriveDriverSheetModel::appFolderText() {
    return Strings::localized(QStringLiteral("app_folder_text"));
}

QString GDriveDriverSheetModel::restoreLocationText() {
    return Strings::localized(QStringLiteral("restore_location_text"));
}

QString GDriveDriverSheetModel::cancelButtonTitle() {
    return Strings::localized(QStringLiteral("cancel_button"));
}

QString GDriveDriverSheetModel::nextButtonTitle() {
    return Strings::localized(QStringLiteral("next_button"));
}

QString GDriveDriverSheetModel::warningMessage() {
    return Strings::localized(QStringLiteral("warning_title"));
}

QString GDriveDriverSheetModel::warningInformativeText() {
    return Strings::localized(QStringLiteral("gdrive_root_folder_warning"));
}

// The order must match AppFolderAnswer, RootFolderAnswer and CancelAnswer, because warningDidEnd()
// sees the button's number and not its title.
QStringList GDriveDriverSheetModel::warningButtons() {
    return {appFolderButtonTitle(), rootFolderButtonTitle(), cancelButtonTitle()};
}

void GDriveDriverSheetModel::folderButtonDidClick(const QString &location) {
    if (m_isEnded)
        return;
    // Anything but the root folder's name selects the application folder, so the selection is one
    // of the two known values.
    m_selected = location == SyncNames::gdriveRootFolder ? SyncNames::gdriveRootFolder : SyncNames::gdriveAppFolder;
    m_isOkEnabled = true;
    Q_EMIT changed();
}

void GDriveDriverSheetModel::nextButtonDidClick() {
    if (m_isEnded || !m_isOkEnabled)
        return;
    // The root folder leaves the sheet open and its state unchanged until the warning is answered.
    if (m_selected == SyncNames::gdriveRootFolder)
        Q_EMIT warningRequested();
    else
        endSheetWithLocation(SyncNames::gdriveAppFolder);
}

// The cancel answer, like any unknown number, matches neither branch, so the selection stays and
// Next can be pressed again.
void GDriveDriverSheetModel::warningDidEnd(int answer) {
    if (answer == AppFolderAnswer)
        endSheetWithLocation(SyncNames::gdriveAppFolder);
    else if (answer == RootFolderAnswer)
        endSheetWithLocation(SyncNames::gdriveRootFolder);
}

// Success stays false and location() still gives the preset.
void GDriveDriverSheetModel::cancelButtonDidClick() {
    endSheet();
}

void GDriveDriverSheetModel::endSheetWithLocation(const QString &location) {
    // The check in endSheet() would come too late here: the location and the success flag of an
    // ended sheet would already be overwritten.
    if (m_isEnded)
        return;
    m_location = location;
    m_success = true;
    endSheet();
}

void GDriveDriverSheetModel::endSheet() {
    if (m_isEnded)
        return;
    // The flag is set before the signals, so a slot that calls back into the model cannot end the
    // sheet twice. changed() goes first, letting the views take the final state before ended().
    m_isEnded = true;
    Q_EMIT changed();
    Q_EMIT ended();
}
