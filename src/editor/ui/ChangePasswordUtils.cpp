/*
 * Leads the user through a chain of sheets, each opened from the callback of the one before: the
 * current password, the new one, then a confirmation. changeDatabasePassword is the only way in,
 * and askNewPassword is reached only after a match. The callbacks share ownership of the database
 * model, so it lives until the chain ends, but hold the window through a QPointer, since it may be
 * destroyed in the meantime.
 */
#include "editor/ui/ChangePasswordUtils.h"

#include "mainwindow/ExtraPasswordUtils.h"
#include "platform/Strings.h"
#include "platform/ui/CustomAlert.h"
#include "shell/ui/SetPasswordSheetController.h"
#include "storage/ui/EnterPasswordSheetController.h"
#include "sync/DatabaseModel.h"

#include <QPointer>
#include <QWidget>

namespace {

using StringsShorthand::text;

void askNewPassword(const std::shared_ptr<DatabaseModel> &databaseModel, QWidget *window) {
    auto *sheet = new SetPasswordSheetController(databaseModel->displayName());
    QPointer<QWidget> guard(window);
    sheet->beginSheet(window, [sheet, databaseModel, guard] {
        const std::optional<QString> password = sheet->password();
        // No password or an empty one ends the chain here, before anything is changed.
        if (!password || password->isEmpty())
            return;
        databaseModel->changePassword(*password);
        // The password is read back from the model, so this must follow changePassword; the other
        // way round the old one would be saved.
        ExtraPasswordUtils::savePassword(databaseModel->password(), databaseModel->name());
        CustomAlert::beginSheetModal(
            CustomAlert::alertWithMessage(
                QStringLiteral("%1\n\n%2")
                    .arg(databaseModel->displayName(), text(QStringLiteral("password_changed_message"))),
                {text(QStringLiteral("ok_button"))}, text(QStringLiteral("change_password_on_all_devices_message")),
                CustomAlert::InformationalStyle),
            guard, [](int) {});
    });
}

} // namespace

void ChangePasswordUtils::changeDatabasePassword(const std::shared_ptr<DatabaseModel> &databaseModel, QWidget *window) {
    if (!databaseModel || !databaseModel->isLoaded())
        return;
    auto *sheet =
        new EnterPasswordSheetController(text(QStringLiteral("enter_current_password_prompt")), databaseModel);
    QPointer<QWidget> guard(window);
    sheet->beginSheet(window, [sheet, databaseModel, guard] {
        const std::optional<QString> entered = sheet->password();
        // With the window gone there is nothing to attach the next sheet or the error to.
        if (!entered || !guard)
            return;
        // A model without a password compares as an empty string, which an empty entry would
        // match; the second test refuses that case.
        if (*entered == databaseModel->password().value_or(QString()) && databaseModel->password()) {
            // The next sheet opens once this one is gone from the window.
            QMetaObject::invokeMethod(
                guard.data(), [databaseModel, guard] { askNewPassword(databaseModel, guard); }, Qt::QueuedConnection);
            return;
        }
        CustomAlert::beginSheetModal(
            CustomAlert::alertWithMessage(databaseModel->displayName(), {text(QStringLiteral("ok_button"))},
                                          text(QStringLiteral("wrong_password_error")), CustomAlert::WarningStyle),
            guard, [](int) {});
    });
}
