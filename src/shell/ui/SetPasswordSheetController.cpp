/*
 * Builds the two password fields and keeps m_password and m_confirmation in step with what is
 * typed. Both setters end in validatePassword, which picks the error text and decides whether OK
 * is enabled. OK ends the sheet only in that valid state, and a cancel drops the password, so the
 * presenter tells the two endings apart by whether password() holds a value.
 */
#include "shell/ui/SetPasswordSheetController.h"

#include "platform/Strings.h"
#include "shell/ui/Outlet.h"
#include "tools/ui/StrengthIndicator.h"
#include "widgets/SheetLayout.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Compared with QString::size(), which counts UTF-16 units: a character outside the basic plane,
// such as most emoji, counts as two.
constexpr int minimumPasswordLength = 4;
}

// The password starts as an empty string and not as none, because none stands for a cancelled
// sheet.
SetPasswordSheetController::SetPasswordSheetController(const QString &title, QObject *parent)
    : SheetController(parent), m_title(title), m_password(QString()) {}

// Creates the widgets first, then connects them, and sets texts and state last, because
// localizeView uses the labels and buttons made here without checking them.
void SetPasswordSheetController::buildSheet(QDialog *dialog) {
    auto *layout = new QVBoxLayout(dialog);
    m_titleField = SheetLayout::addTitle(layout, dialog);
    auto *form = new QFormLayout;
    m_setPasswordField = new QLabel(dialog);
    m_setPasswordSecureField = Outlet::named(new QLineEdit(dialog), QStringLiteral("setPasswordSecureField"));
    m_confirmPasswordField = new QLabel(dialog);
    m_confirmPasswordSecureField = Outlet::named(new QLineEdit(dialog), QStringLiteral("confirmPasswordSecureField"));
    m_strengthIndicator = Outlet::named(new StrengthIndicator(dialog), QStringLiteral("strengthIndicator"));
    for (QLineEdit *field : {m_setPasswordSecureField, m_confirmPasswordSecureField}) {
        field->setEchoMode(QLineEdit::Password);
        field->setMinimumWidth(260);
    }
    form->addRow(m_setPasswordField, m_setPasswordSecureField);
    form->addRow(QString(), m_strengthIndicator);
    form->addRow(m_confirmPasswordField, m_confirmPasswordSecureField);
    layout->addLayout(form);
    m_errorField = Outlet::named(new QLabel(dialog), QStringLiteral("errorField"));
    m_errorField->setWordWrap(true);
    QPalette palette = m_errorField->palette();
    // darker(120) divides the brightness by 1.2, so the red of 255 drops to about 212.
    palette.setColor(QPalette::WindowText, QColor(Qt::red).darker(120));
    m_errorField->setPalette(palette);
    layout->addWidget(m_errorField);
    m_showPasswordButton = Outlet::named(new QCheckBox(dialog), QStringLiteral("showPasswordButton"));
    layout->addWidget(m_showPasswordButton);
    auto *buttons = new QDialogButtonBox(dialog);
    m_cancelButton =
        Outlet::named(buttons->addButton(QString(), QDialogButtonBox::RejectRole), QStringLiteral("cancelButton"));
    m_okButton = Outlet::named(buttons->addButton(QString(), QDialogButtonBox::AcceptRole), QStringLiteral("okButton"));
    m_okButton->setDefault(true);
    layout->addWidget(buttons);

    // textEdited reports typing only, not setText, so the setters can write to the fields without
    // being called again by them.
    connect(m_setPasswordSecureField, &QLineEdit::textEdited, this, &SetPasswordSheetController::setPassword);
    connect(m_confirmPasswordSecureField, &QLineEdit::textEdited, this, &SetPasswordSheetController::setConfirmation);
    connect(m_showPasswordButton, &QCheckBox::toggled, this, &SetPasswordSheetController::setIsShowPassword);
    connect(m_okButton, &QPushButton::clicked, this, &SetPasswordSheetController::okButtonDidClick);
    connect(m_cancelButton, &QPushButton::clicked, this, &SetPasswordSheetController::cancelButtonDidClick);
    localizeView();
    // Gives the new sheet its first state: with nothing typed, OK is off and no error shows.
    validatePassword();
}

void SetPasswordSheetController::localizeView() {
    m_titleField->setText(m_title);
    m_setPasswordField->setText(Strings::localized(QStringLiteral("set_password_prompt")));
    m_confirmPasswordField->setText(Strings::localized(QStringLiteral("confirm_password_prompt")));
    m_showPasswordButton->setText(Strings::localized(QStringLiteral("show_password_button")));
    m_cancelButton->setText(Strings::localized(QStringLiteral("cancel_button")));
    m_okButton->setText(Strings::localized(QStringLiteral("ok_button")));
}

void SetPasswordSheetController::setPassword(const QString &password) {
    m_password = password;
    // The field is null until buildSheet has run. Text is written back only when it differs, as
    // after a call from code; after typing it is already equal, and setting it again would throw
    // the cursor to the end.
    if (m_setPasswordSecureField && m_setPasswordSecureField->text() != password)
        m_setPasswordSecureField->setText(password);
    if (m_strengthIndicator)
        m_strengthIndicator->setPassword(password);
    validatePassword();
}

void SetPasswordSheetController::setConfirmation(const QString &confirmation) {
    m_confirmation = confirmation;
    if (m_confirmPasswordSecureField && m_confirmPasswordSecureField->text() != confirmation)
        m_confirmPasswordSecureField->setText(confirmation);
    validatePassword();
}

// Both fields switch together. They must exist by now, so buildSheet has to run before this is
// called.
void SetPasswordSheetController::setIsShowPassword(bool show) {
    const auto mode = show ? QLineEdit::Normal : QLineEdit::Password;
    m_setPasswordSecureField->setEchoMode(mode);
    m_confirmPasswordSecureField->setEchoMode(mode);
}

// The first check that fails decides the message. "abc" in both fields gives the length error,
// "abcd" against "abc" gives the mismatch error, and "abcd" twice enables OK.
void SetPasswordSheetController::validatePassword() {
    const QString password = m_password.value_or(QString());
    // An empty password blocks OK without a complaint, so an untouched sheet shows no error. A
    // password of none is treated the same way.
    if (password.isEmpty()) {
        m_isOkEnabled = false;
        m_error.reset();
    } else if (password.size() < minimumPasswordLength) {
        m_isOkEnabled = false;
        m_error = Strings::localized(QStringLiteral("minimum_password_length_error"));
    } else if (password != m_confirmation) {
        m_isOkEnabled = false;
        m_error = Strings::localized(QStringLiteral("passwords_do_not_match_error"));
    } else {
        m_isOkEnabled = true;
        m_error.reset();
    }
    if (m_okButton)
        m_okButton->setEnabled(m_isOkEnabled);
    if (m_errorField)
        m_errorField->setText(m_error.value_or(QString()));
}

// Checks the state again because this is public and can be called without the button, which is
// disabled while the input is not valid.
void SetPasswordSheetController::okButtonDidClick() {
    if (m_isOkEnabled)
        endSheet();
}

void SetPasswordSheetController::cancelButtonDidClick() {
    cancel();
}

void SetPasswordSheetController::cancel() {
    // Dropped before the base class does its part, so code that runs from there already finds no
    // password.
    m_password.reset();
    SheetController::cancel();
}
