/*
 * Shows the password generator in a sheet and keeps the password it accepts. buildSheet() must run
 * first, as it creates the layout and the generator. After that the generator drives the sheet
 * through its delegate calls, which store a password, cancel, or swap the visible page.
 */
#include "shell/ui/GeneratePasswordSheetController.h"

#include "platform/Strings.h"

#include <QDialog>
#include <QStackedLayout>

GeneratePasswordSheetController::GeneratePasswordSheetController(QObject *parent) : SheetController(parent) {}

void GeneratePasswordSheetController::buildSheet(QDialog *dialog) {
    dialog->setObjectName(QStringLiteral("GeneratePasswordSheetController"));
    m_content = new QStackedLayout(dialog);
    m_generator = new GeneratePasswordViewController(dialog);
    m_generator->setDelegate(this);
    m_generator->setOkButtonText(Strings::localized(QStringLiteral("copy_command")));
    m_content->addWidget(m_generator);
}

void GeneratePasswordSheetController::passwordGeneratorDidGeneratePassword(const QString &password) {
    m_password = password;
    endSheet();
}

void GeneratePasswordSheetController::passwordGeneratorDidCancel() {
    cancelSheet();
}

void GeneratePasswordSheetController::passwordGeneratorControllerDidChange(QWidget *controller) {
    if (m_content->indexOf(controller) < 0)
        m_content->addWidget(controller);
    m_content->setCurrentWidget(controller);
}

void GeneratePasswordSheetController::cancel() {
    // Drops a password accepted earlier, so that password() holds none after a cancel.
    m_password.reset();
    SheetController::cancel();
}
