/*
 * Builds a password sheet and collects what is typed or what biometrics deliver. Both ways lead
 * through setPassword, which stores the text and decides whether OK is enabled. m_password tells
 * the owner how the sheet went: it starts as an empty string, then holds the entry, and has no
 * value after cancel(). The biometric way needs a database model, so the constructor that takes a
 * title leaves it unavailable.
 */
#include "storage/ui/EnterPasswordSheetController.h"

#include "platform/Error.h"
#include "platform/Strings.h"
#include "platform/ui/CustomAlert.h"
#include "platform/ui/Outlet.h"
#include "storage/LocalModel.h"
#include "storage/TouchIDModel.h"
#include "widgets/SheetLayout.h"

#include <QCheckBox>
#include <QDebug>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

// The password starts as an empty string and not as no value, because no value is how a cancelled
// sheet is told apart.
EnterPasswordSheetController::EnterPasswordSheetController(const QString &prompt,
                                                           std::shared_ptr<LocalModel> databaseModel, QObject *parent)
    : SheetController(parent), m_prompt(prompt), m_databaseModel(std::move(databaseModel)), m_password(QString()) {}

EnterPasswordSheetController::EnterPasswordSheetController(const QString &prompt, const QString &title, QObject *parent)
    : SheetController(parent), m_prompt(prompt), m_title(title), m_password(QString()) {}

// The widgets are created first, then connected, then given their texts, since localizeView and
// updateTouchIDButton use the pointers set here.
void EnterPasswordSheetController::buildSheet(QDialog *dialog) {
    auto *layout = new QVBoxLayout(dialog);
    m_titleField = SheetLayout::addTitle(layout, dialog);
    m_promptField = Outlet::named(new QLabel(dialog), QStringLiteral("promptField"));
    m_promptField->setWordWrap(true);
    layout->addWidget(m_promptField);
    m_passwordSecureField = Outlet::named(new QLineEdit(dialog), QStringLiteral("passwordSecureField"));
    m_passwordSecureField->setEchoMode(QLineEdit::Password);
    m_passwordSecureField->setMinimumWidth(300);
    layout->addWidget(m_passwordSecureField);
    m_showPasswordButton = Outlet::named(new QCheckBox(dialog), QStringLiteral("showPasswordButton"));
    layout->addWidget(m_showPasswordButton);
    auto *buttons = new QDialogButtonBox(dialog);
    m_touchIDButton =
        Outlet::named(buttons->addButton(QString(), QDialogButtonBox::ActionRole), QStringLiteral("touchIDButton"));
    m_cancelButton =
        Outlet::named(buttons->addButton(QString(), QDialogButtonBox::RejectRole), QStringLiteral("cancelButton"));
    m_okButton = Outlet::named(buttons->addButton(QString(), QDialogButtonBox::AcceptRole), QStringLiteral("okButton"));
    // As the default button OK answers the Return key, but it starts disabled because nothing has
    // been entered yet.
    m_okButton->setDefault(true);
    m_okButton->setEnabled(false);
    layout->addWidget(buttons);

    // textEdited fires for typing and not for setText, so m_password follows the user's own edits.
    connect(m_passwordSecureField, &QLineEdit::textEdited, this, &EnterPasswordSheetController::setPassword);
    connect(m_showPasswordButton, &QCheckBox::toggled, this,
            [this](bool show) { m_passwordSecureField->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password); });
    connect(m_okButton, &QPushButton::clicked, this, &EnterPasswordSheetController::okButtonDidClick);
    connect(m_cancelButton, &QPushButton::clicked, this, &EnterPasswordSheetController::cancelButtonDidClick);
    // The test is repeated at the click because an authentication may have begun since the button
    // was shown.
    connect(m_touchIDButton, &QPushButton::clicked, this, [this] {
        if (canAuthenticateWithTouchID())
            authenticateWithTouchID();
    });
    localizeView();
    updateTouchIDButton();
}

void EnterPasswordSheetController::localizeView() {
    m_titleField->setText(m_databaseModel ? m_databaseModel->displayName() : m_title);
    m_promptField->setText(m_prompt);
    m_showPasswordButton->setText(Strings::localized(QStringLiteral("show_password_button")));
    m_touchIDButton->setText(Strings::localized(QStringLiteral("touch_id_button")));
    m_cancelButton->setText(Strings::localized(QStringLiteral("cancel_button")));
    m_okButton->setText(Strings::localized(QStringLiteral("ok_button")));
}

// Visibility is decided without asking whether an authentication is running;
// canAuthenticateWithTouchID adds that test. A visible button can therefore do nothing for a
// while.
void EnterPasswordSheetController::updateTouchIDButton() {
    // The application's biometric settings are not consulted here.
    const bool available = m_databaseModel && TouchIDModel::canAuthenticateDatabase(*m_databaseModel, true);
    m_touchIDButton->setVisible(available);
}

bool EnterPasswordSheetController::canAuthenticateWithTouchID() const {
    return m_databaseModel && TouchIDModel::canAuthenticateDatabase(*m_databaseModel, true) &&
           !TouchIDModel::instance().isAuthenticating();
}

// The answer may come after the sheet is gone, so the callback holds only a guarded pointer. A
// password ends the sheet as OK would; having neither a password nor an error leaves it open
// without a message.
void EnterPasswordSheetController::authenticateWithTouchID() {
    QPointer<EnterPasswordSheetController> self(this);
    TouchIDModel::instance().authenticateDatabase(
        m_databaseModel, dialog(), [self](const std::optional<QString> &password, const std::optional<Error> &error) {
            // The user may have ended the sheet in the meantime. Without this test a late answer
            // could put back a password that cancel() had cleared.
            if (!self || self->isEnded())
                return;
            if (password) {
                self->setPassword(*password);
                self->endSheet();
                return;
            }
            if (!error)
                return;
            qWarning().noquote() << QStringLiteral("%1: %2").arg(QStringLiteral("Login with Touch ID"),
                                                                 error->description);
            // Every error is logged, but only those that isErrorShown picks are put before the
            // user. The sheet stays open, so the password can still be typed.
            if (TouchIDModel::isErrorShown(*error)) {
                CustomAlert::beginSheetModal(
                    CustomAlert::alertWithMessage(Strings::localized(QStringLiteral("error_title")),
                                                  Strings::localized(QStringLiteral("ok_button")), QString(), QString(),
                                                  error->description, CustomAlert::WarningStyle),
                    self->dialog(), nullptr);
            }
        });
}

// This can be called before buildSheet has run, hence the test of the button. The text field is
// not changed, so a password from biometrics does not appear in it.
void EnterPasswordSheetController::setPassword(const QString &password) {
    m_password = password;
    m_isOkEnabled = !password.isEmpty();
    if (m_okButton)
        m_okButton->setEnabled(m_isOkEnabled);
}

// The flag is tested here as well, because the method is public and can be called without the
// button.
void EnterPasswordSheetController::okButtonDidClick() {
    if (m_isOkEnabled)
        endSheet();
}

void EnterPasswordSheetController::cancelButtonDidClick() {
    cancel();
}

// The password is dropped first, so that code run by the base class's cancel already finds none.
void EnterPasswordSheetController::cancel() {
    m_password.reset();
    SheetController::cancel();
}
