/*
 * Shows a dashboard of the current database, with its file, cloud sync, automatic backup and
 * password checks. buildSheet creates the rows and files their labels in m_fields by name, and
 * update finds them there and fills them from a fresh DatabaseInfo. Changes reported by the
 * observed models run update again while the sheet is open. A button either acts in place or
 * stores a code in m_action and ends the sheet, which leaves the follow-up to whoever reads the
 * code. sheetWillEnd takes the observers off again.
 */
#include "editor/ui/DatabaseInfoSheetController.h"

#include "editor/DatabaseInfo.h"
#include "foundation/SettingsModel.h"
#include "platform/Strings.h"
#include "platform/ui/CustomAlert.h"
#include "platform/ui/FileManager.h"
#include "platform/ui/Outlet.h"
#include "platform/ui/WidgetUtils.h"
#include "shell/HelpModel.h"
#include "storage/AutoBackupModel.h"
#include "storage/CompromisedPasswordsModel.h"
#include "storage/DatabaseUtils.h"
#include "storage/ModelProxy.h"
#include "sync/DatabaseManager.h"
#include "sync/DatabaseModel.h"
#include "sync/DatabaseModelProxy.h"
#include "widgets/SheetLayout.h"

#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using StringsShorthand::text;

} // namespace

DatabaseInfoSheetController::DatabaseInfoSheetController(QObject *parent) : SheetController(parent) {}

DatabaseInfoSheetController::~DatabaseInfoSheetController() {
    // Covers a sheet that is destroyed without having ended. After a normal end the token is
    // already empty and the call returns at once.
    sheetWillEnd();
}

void DatabaseInfoSheetController::buildSheet(QDialog *dialog) {
    dialog->setObjectName(QStringLiteral("DatabaseInfoSheetController"));
    auto *layout = new QVBoxLayout(dialog);
    m_fields.insert(QStringLiteral("titleField"), SheetLayout::addTitle(layout, dialog));
    // Shared by the two helpers below: box points it at a new group's form and row adds to
    // whichever form is current. A box must therefore come before the first row, and the order of
    // the calls is the layout of the sheet.
    QFormLayout *form = nullptr;
    const auto box = [&](const QString &name, const QString &key) {
        auto *group = Outlet::named(new QGroupBox(text(key), dialog), name);
        form = new QFormLayout(group);
        layout->addWidget(group);
    };
    // A row: prompt (may be empty), value field and optional button that ends with an action
    // (>= 0) or runs a handler.
    const auto row = [&](const QString &promptName, const QString &prompt, const QString &valueName,
                         const QString &buttonName = QString(), const QString &buttonKey = QString(),
                         std::function<void()> onClick = {}) {
        auto *value = Outlet::named(new QLabel(dialog), valueName);
        // Lets the user select and copy a value such as the file's location.
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The name is the link to update, which looks labels up by the same string; a row renamed
        // only here would stay blank.
        m_fields.insert(valueName, value);
        auto *line = new QHBoxLayout;
        line->addWidget(value, 1);
        // Without a button name the key and the handler are ignored and the row holds just its
        // value.
        if (!buttonName.isEmpty()) {
            auto *button = Outlet::named(new QPushButton(text(buttonKey), dialog), buttonName);
            connect(button, &QPushButton::clicked, this, onClick);
            line->addWidget(button);
        }
        // A row without a prompt spans both columns of the form. It suits lines that continue the
        // row above, such as the sync state under the cloud's name.
        if (prompt.isEmpty()) {
            form->addRow(line);
        } else {
            auto *promptField = Outlet::named(new QLabel(prompt, dialog), promptName);
            // Prompts are filed as well, so that update can colour them along with their values.
            m_fields.insert(promptName, promptField);
            form->addRow(promptField, line);
        }
    };
    // Calling ending(code) during the build ends nothing: it returns a handler that keeps its own
    // copy of the code and ends the sheet when clicked.
    const auto ending = [this](int code) { return [this, code] { endSheetWithAction(code); }; };
    const QString show = QStringLiteral("show_button");

    box(QStringLiteral("databaseBox"), QStringLiteral("database_title"));
    row(QStringLiteral("databaseLocationPromptField"), text(QStringLiteral("location_prompt")),
        QStringLiteral("databaseLocationField"), QStringLiteral("showDatabaseLocationButton"), show, [] {
            // The database is looked up at the click, not when the sheet is built, so the button
            // follows the one that is current then.
            const auto database = DatabaseManager::instance().currentDatabaseModel();
            if (database && DatabaseUtils::fileExists(database->fileName()))
                FileManager::revealFile(database->path());
        });
    row(QStringLiteral("databaseSizePromptField"), text(QStringLiteral("size_prompt")),
        QStringLiteral("databaseSizeField"));
    row(QStringLiteral("databaseModifiedPromptField"), text(QStringLiteral("modified_prompt")),
        QStringLiteral("databaseModifiedField"));
    row(QStringLiteral("databaseCrackTimePromptField"), text(QStringLiteral("crack_time_prompt")),
        QStringLiteral("databaseCrackTimeField"), QStringLiteral("changeDatabasePasswordButton"),
        QStringLiteral("change_password_button"), ending(ChangePassword));

    box(QStringLiteral("cloudSyncBox"), QStringLiteral("cloud_sync_title"));
    row(QStringLiteral("cloudPromptField"), text(QStringLiteral("cloud_prompt")), QStringLiteral("cloudField"),
        QStringLiteral("configureCloudButton"), QStringLiteral("configure_button"), ending(ConfigureCloud));
    row(QString(), QString(), QStringLiteral("cloudSyncStateField"));
    row(QString(), QString(), QStringLiteral("cloudLastSyncField"));

    box(QStringLiteral("autoBackupBox"), QStringLiteral("auto_backup_title"));
    row(QStringLiteral("backupIntervalPromptField"), text(QStringLiteral("backup_interval_setting")),
        QStringLiteral("backupIntervalField"), QStringLiteral("configureBackupButton"),
        QStringLiteral("configure_button"), ending(ConfigureBackup));
    // The click handler outlives this function, so it captures a copy of this pointer, which turns
    // null if the dialog is destroyed.
    QPointer<QDialog> sheetWindow(dialog);
    row(QStringLiteral("backupLocationPromptField"), text(QStringLiteral("backup_location_setting")),
        QStringLiteral("backupLocationField"), QStringLiteral("showBackupLocationButton"), show, [sheetWindow] {
            // A false answer brings up an alert over the sheet, which itself stays open.
            if (!AutoBackupModel::instance().showBackupLocation())
                CustomAlert::beginSheetModal(
                    CustomAlert::alertWithMessage(
                        text(QStringLiteral("error_title")), {text(QStringLiteral("ok_button"))},
                        text(QStringLiteral("directory_not_found_message")), CustomAlert::WarningStyle),
                    sheetWindow, [](int) {});
        });
    row(QString(), QString(), QStringLiteral("lastBackupField"));
    row(QString(), QString(), QStringLiteral("nextBackupField"));

    box(QStringLiteral("securityBox"), QStringLiteral("security_title"));
    // These texts are titles without a colon, so one is added: a title "X" becomes the prompt
    // "X:".
    const auto prompt = [](const char *key) { return QStringLiteral("%1:").arg(text(QString::fromLatin1(key))); };
    row(QStringLiteral("compromisedPasswordsPromptField"), prompt("compromised_passwords_title"),
        QStringLiteral("compromisedPasswordsField"), QStringLiteral("showCompromisedPasswordsButton"), show,
        ending(ShowCompromisedPasswords));
    // update writes nothing to this row's label; the row is there to carry the button.
    row(QString(), QString(), QStringLiteral("checkCompromisedPasswordsRow"),
        QStringLiteral("checkCompromisedPasswordsButton"), QStringLiteral("check_passwords_button"),
        ending(CheckCompromisedPasswords));
    row(QStringLiteral("weakPasswordsPromptField"), prompt("weak_passwords_title"),
        QStringLiteral("weakPasswordsField"), QStringLiteral("showWeakPasswordsButton"), show,
        ending(ShowWeakPasswords));
    row(QStringLiteral("samePasswordsPromptField"), prompt("same_passwords_title"),
        QStringLiteral("samePasswordsField"), QStringLiteral("showSamePasswordsButton"), show,
        ending(ShowSamePasswords));

    auto *buttons = new QHBoxLayout;
    auto *help = Outlet::named(new QPushButton(QStringLiteral("?"), dialog), QStringLiteral("helpButton"),
                               text(QStringLiteral("help_button")));
    connect(help, &QPushButton::clicked, this,
            [] { HelpModel::instance().showHelpWithId(QStringLiteral("mac_dashboard")); });
    auto *close =
        Outlet::named(new QPushButton(text(QStringLiteral("close_button")), dialog), QStringLiteral("closeButton"));
    // As the default button, Close also answers the Enter key.
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, [this] { endSheetWithAction(Close); });
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // Fills the labels at once; otherwise they would stay blank until the first change is
    // reported.
    update();
    // The number in the token means nothing. The pointer identifies this sheet to the observed
    // models, and its being set tells sheetWillEnd that there are observers to remove.
    m_observerToken = std::make_shared<int>(0);
    QPointer<DatabaseInfoSheetController> self(this);
    // Both arguments are ignored: whichever model reports a change, the whole sheet is read again.
    // The weak pointer turns a call that arrives after the sheet is deleted into a no-op.
    const auto refresh = [self](int &, const Update &) {
        if (self)
            self->update();
    };
    DatabaseManager &manager = DatabaseManager::instance();
    // There may be no proxy, so each is tested before use; the sheet then simply does not follow
    // that source.
    if (const auto proxy = manager.currentDatabaseModelProxy())
        proxy->addObserver(m_observerToken, refresh);
    if (const auto proxy = manager.currentModelProxy())
        proxy->addObserver(m_observerToken, refresh);
    AutoBackupModel::instance().addObserver(m_observerToken, refresh);
    CompromisedPasswordsModel::instance().addObserver(m_observerToken, refresh);
    // Only these two settings are followed, as the backup rows show their values.
    for (const QString &key : {QStringLiteral("backup_interval"), QStringLiteral("backup_location")})
        SettingsModel::instance().addObserver(m_observerToken, refresh, key);
}

void DatabaseInfoSheetController::update() {
    // Before buildSheet there are no labels, and the direct lookups further down would yield null.
    if (m_fields.isEmpty())
        return;
    // One snapshot feeds all the labels, so the values on show belong to the same reading.
    const DatabaseInfo info = DatabaseInfo::current();
    const auto set = [this](const char *name, const QString &value, bool red = false) {
        // value() gives null for an unknown name, and such a label is skipped.
        QLabel *label = m_fields.value(QString::fromLatin1(name));
        if (!label)
            return;
        label->setText(value);
        // The colour is set on each pass, also when red is false, so a warning disappears once its
        // cause is gone.
        WidgetUtils::setWarningColor(label, red);
    };
    set("titleField", info.title);
    set("databaseLocationField", info.location);
    // The tooltip repeats the full location for when the label is too narrow to show it. Unlike
    // set, this line has no null test, so it relies on buildSheet having made a row of exactly
    // this name.
    m_fields.value(QStringLiteral("databaseLocationField"))->setToolTip(info.location);
    set("databaseSizeField", info.size);
    set("databaseModifiedField", info.modified);
    set("databaseCrackTimeField", info.crackTime, info.isCrackTimeRed);
    // The prompt turns red together with its value, so the two always take the same flag.
    WidgetUtils::setWarningColor(m_fields.value(QStringLiteral("databaseCrackTimePromptField")), info.isCrackTimeRed);
    set("cloudField", info.cloud, info.isCloudRed);
    WidgetUtils::setWarningColor(m_fields.value(QStringLiteral("cloudPromptField")), info.isCloudRed);
    set("cloudSyncStateField", info.cloudState, info.isCloudStateRed);
    set("cloudLastSyncField", info.lastSync, info.isLastSyncRed);
    set("backupIntervalField", info.backupInterval, info.isBackupIntervalRed);
    WidgetUtils::setWarningColor(m_fields.value(QStringLiteral("backupIntervalPromptField")), info.isBackupIntervalRed);
    set("backupLocationField", info.backupLocation);
    m_fields.value(QStringLiteral("backupLocationField"))->setToolTip(info.backupLocation);
    set("lastBackupField", info.lastBackup, info.isLastBackupRed);
    set("nextBackupField", info.nextBackup);
    set("compromisedPasswordsField", info.compromisedPasswords, info.isCompromisedRed);
    WidgetUtils::setWarningColor(m_fields.value(QStringLiteral("compromisedPasswordsPromptField")),
                                 info.isCompromisedRed);
    set("weakPasswordsField", info.weakPasswords);
    set("samePasswordsField", info.samePasswords);
}

void DatabaseInfoSheetController::endSheetWithAction(int action) {
    // The code is stored before the sheet ends, so that whatever runs at the end already reads the
    // right one.
    m_action = action;
    endSheet();
}

void DatabaseInfoSheetController::cancel() {
    // Cancelling counts as Close, so a reader of the code starts no follow-up.
    m_action = Close;
    SheetController::cancel();
}

void DatabaseInfoSheetController::sheetWillEnd() {
    // An empty token means that nothing was registered or that the clean-up has run, which makes a
    // second call harmless.
    if (!m_observerToken)
        return;
    DatabaseManager &manager = DatabaseManager::instance();
    if (const auto proxy = manager.currentDatabaseModelProxy())
        proxy->removeObserver(m_observerToken);
    if (const auto proxy = manager.currentModelProxy())
        proxy->removeObserver(m_observerToken);
    AutoBackupModel::instance().removeObserver(m_observerToken);
    CompromisedPasswordsModel::instance().removeObserver(m_observerToken);
    SettingsModel::instance().removeObserver(m_observerToken);
    // Dropped last, since each removal above needs it.
    m_observerToken.reset();
}
