/*
 * Shows the account's current password beside a field for the new one, and carries the change
 * through to the application and the page. The account arrives with layoutDidPush and is displayed
 * by viewWillAppear, so the push has to come first. The new password can come from the page's
 * inputs, from typing or from the generator screen, and all three go through setTheNewPassword,
 * which keeps the field, the strength indicator and the Change button in step. Change stores it in
 * the account and pushes a question; the answer returns through layoutDidPop, and the page is
 * filled whichever way it went.
 */
#include "extension/ui/SEChangePasswordLayout.h"

#include "extension/ExtensionConstants.h"
#include "extension/SEPopupModel.h"
#include "extension/SESettingsModel.h"
#include "extension/ui/SEPopupViewController.h"
#include "platform/Strings.h"
#include "tools/ui/StrengthIndicator.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

namespace {
// Six U+25CF: the length of the password is not given away.
const QString passwordMask = QString(6, QChar(0x25CF));
} // namespace

SEChangePasswordLayout::SEChangePasswordLayout(QWidget *parent) : SELayoutViewController(parent) {
    setObjectName(LayoutName::changePassword);
    QToolButton *navigationButton = makeNavigationButton();
    m_layoutTitleField = makeTitleField();
    m_websitePromptField = named(new QLabel(this), "websitePromptField");
    m_websiteField = named(new QLabel(this), "websiteField");
    m_currentPasswordPromptField = named(new QLabel(this), "currentPasswordPromptField");
    m_currentPasswordField = named(new QLabel(this), "currentPasswordField");
    m_currentPasswordField->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // These two hold text of unknown length. With the horizontal policy Ignored and a minimum
    // width of 1, a long address or password is cut off rather than widening the popup, and can
    // still be selected with the mouse.
    for (QLabel *field : {m_websiteField, m_currentPasswordField}) {
        field->setTextInteractionFlags(Qt::TextSelectableByMouse);
        field->setMinimumWidth(1);
        field->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    m_showCurrentPasswordButton =
        makeToolButton("showCurrentPasswordButton", QString(), Strings::localized(QStringLiteral("show_button")));
    QToolButton *copyCurrentPasswordButton = makeToolButton("copyCurrentPasswordButton", QStringLiteral("edit-copy"),
                                                            Strings::localized(QStringLiteral("copy_text_button")));
    m_theNewPasswordPromptField = named(new QLabel(this), "theNewPasswordPromptField");
    m_theNewPasswordField = named(new QLineEdit(this), "theNewPasswordField");
    QToolButton *generatePasswordButton =
        makeToolButton("generatePasswordButton", QStringLiteral("view-refresh"),
                       Strings::localized(QStringLiteral("generate_password_button")));
    QToolButton *copyPasswordButton = makeToolButton("copyPasswordButton", QStringLiteral("edit-copy"),
                                                     Strings::localized(QStringLiteral("copy_text_button")));
    m_strengthIndicator = named(new StrengthIndicator(this), "strengthIndicator");
    m_changeButton = named(new QPushButton(this), "changeButton");
    m_changeButton->setDefault(true);
    m_reportProblemButton = makeLinkButton(QString(), "reportProblemButton");
    QPushButton *helpButton = makeHelpButton();

    auto *top = new QHBoxLayout();
    top->addWidget(navigationButton);
    top->addWidget(m_layoutTitleField, 1);
    auto *grid = new QGridLayout();
    // Column 1 takes the spare width. Columns 2 and 3 hold the two buttons of the current password
    // row, and the other rows span 1 to 3 so that their right edges line up.
    grid->setColumnStretch(1, 1);
    grid->addWidget(m_websitePromptField, 0, 0);
    grid->addWidget(m_websiteField, 0, 1, 1, 3);
    grid->addWidget(m_currentPasswordPromptField, 1, 0);
    grid->addWidget(m_currentPasswordField, 1, 1);
    grid->addWidget(m_showCurrentPasswordButton, 1, 2);
    grid->addWidget(copyCurrentPasswordButton, 1, 3);
    grid->addWidget(m_theNewPasswordPromptField, 2, 0);
    grid->addWidget(m_theNewPasswordField, 2, 1, 1, 3);
    auto *passwordTools = new QHBoxLayout();
    passwordTools->addWidget(m_strengthIndicator, 1, Qt::AlignTop);
    passwordTools->addWidget(generatePasswordButton, 0, Qt::AlignTop);
    passwordTools->addWidget(copyPasswordButton, 0, Qt::AlignTop);
    grid->addLayout(passwordTools, 3, 1, 1, 3);
    for (QLabel *prompt : {m_websitePromptField, m_currentPasswordPromptField, m_theNewPasswordPromptField})
        prompt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *bottom = new QHBoxLayout();
    bottom->addWidget(helpButton);
    bottom->addWidget(m_reportProblemButton);
    bottom->addStretch();
    bottom->addWidget(m_changeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(6);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(bottom);
    // Tab goes from the new password straight to Change, ahead of the tool buttons. Each call
    // places its second widget after its first, so the calls must follow the chain in order.
    setTabOrder(m_theNewPasswordField, m_changeButton);
    setTabOrder(m_changeButton, generatePasswordButton);
    setTabOrder(generatePasswordButton, copyPasswordButton);
    setTabOrder(copyPasswordButton, m_showCurrentPasswordButton);
    setTabOrder(m_showCurrentPasswordButton, copyCurrentPasswordButton);

    connect(m_showCurrentPasswordButton, &QToolButton::clicked, this,
            &SEChangePasswordLayout::showCurrentPasswordButtonDidClick);
    connect(copyCurrentPasswordButton, &QToolButton::clicked, this,
            &SEChangePasswordLayout::copyCurrentPasswordButtonDidClick);
    connect(generatePasswordButton, &QToolButton::clicked, this,
            &SEChangePasswordLayout::generatePasswordButtonDidClick);
    connect(copyPasswordButton, &QToolButton::clicked, this, &SEChangePasswordLayout::copyPasswordButtonDidClick);
    // textEdited fires for the user's edits but not for setText, so the field update inside
    // setTheNewPassword doesn't call back into it.
    connect(m_theNewPasswordField, &QLineEdit::textEdited, this, &SEChangePasswordLayout::setTheNewPassword);
    // Return in the field reaches the slot even while the Change button is disabled, which is why
    // changeButtonDidClick tests for an empty password itself.
    connect(m_theNewPasswordField, &QLineEdit::returnPressed, this, &SEChangePasswordLayout::changeButtonDidClick);
    connect(m_changeButton, &QPushButton::clicked, this, &SEChangePasswordLayout::changeButtonDidClick);
    connect(m_reportProblemButton, &QPushButton::clicked, this, &SEChangePasswordLayout::reportProblem);
    localizeView();
    setToast();
    // Runs last because it needs the field, the indicator and the button to exist; the empty
    // password leaves Change disabled from the start.
    setTheNewPassword(QString());
}

void SEChangePasswordLayout::localizeView() {
    m_layoutTitleField->setText(Strings::localized(QStringLiteral("change_password_title")));
    m_websitePromptField->setText(Strings::localized(QStringLiteral("website_prompt")));
    m_currentPasswordPromptField->setText(Strings::localized(QStringLiteral("current_password_prompt")));
    m_theNewPasswordPromptField->setText(Strings::localized(QStringLiteral("new_password_prompt")));
    m_changeButton->setText(Strings::localized(QStringLiteral("change_button")));
    m_reportProblemButton->setText(Strings::localized(QStringLiteral("report_problem_link")));
}

// Without an "account" entry the conversion yields a default AFAccount, replacing the one from an
// earlier push.
void SEChangePasswordLayout::layoutDidPush(const QVariantMap &params) {
    m_account = params.value(QStringLiteral("account")).value<AFAccount>();
}

// The page's values are asked for on the first appearance alone, so a later one doesn't overwrite
// a new password already entered. The address and the current password are refreshed every time,
// which also puts the reveal state back to what the settings say.
void SEChangePasswordLayout::viewWillAppear() {
    if (!m_viewLoaded) {
        m_viewLoaded = true;
        setDefaultValues();
    }
    m_websiteField->setText(SEPopupModel::instance().url());
    setCurrentPassword();
}

void SEChangePasswordLayout::viewDidAppear() {
    m_theNewPasswordField->setFocus();
}

void SEChangePasswordLayout::setDefaultValues() {
    // The answer may come after this screen is destroyed; the QPointer is then null and the
    // callback returns without touching it.
    QPointer<SEChangePasswordLayout> self(this);
    SEPopupModel::instance().getPrefilledData([self](const AutofillJson::Json &inputs) {
        if (!self)
            return;
        // If the page gives no such value, whatever is in the field stays.
        if (const std::optional<QString> password = AutofillJson::string(inputs, PageMessage::newPassword))
            self->setTheNewPassword(*password);
    });
}

// The setting decides the starting state. The mask is the same for every account, even one without
// a password, which would otherwise show as empty text.
void SEChangePasswordLayout::setCurrentPassword() {
    const bool hide = SESettingsModel::instance().isHidePasswords();
    m_currentPasswordField->setText(hide ? passwordMask : m_account.password().value_or(QString()));
    setShowCurrentPassword(!hide);
}

// Updates just the flag and the button; the caller sets the label's text to match.
void SEChangePasswordLayout::setShowCurrentPassword(bool show) {
    m_isShowPassword = show;
    setRevealButton(m_showCurrentPasswordButton, show);
}

void SEChangePasswordLayout::setTheNewPassword(const QString &password) {
    m_theNewPassword = password;
    // setText moves the cursor to the end, so while the user types in the middle of the password
    // the equal text must not be written back.
    if (m_theNewPasswordField->text() != password)
        m_theNewPasswordField->setText(password);
    m_strengthIndicator->setPassword(password);
    // An empty new password would wipe the stored one: Change waits for a password.
    m_changeButton->setEnabled(!password.isEmpty());
}

void SEChangePasswordLayout::showCurrentPasswordButtonDidClick() {
    // The flag still holds the old state here, so the text chosen is the one for the opposite
    // state. If it is true, the mask goes in and the flag then becomes false; flipping it first
    // would leave text and button disagreeing.
    m_currentPasswordField->setText(m_isShowPassword ? passwordMask : m_account.password().value_or(QString()));
    setShowCurrentPassword(!m_isShowPassword);
}

void SEChangePasswordLayout::copyCurrentPasswordButtonDidClick() {
    // Takes the password from the account, not from the label, which may hold the mask.
    copyTextToClipboard(m_account.password());
}

void SEChangePasswordLayout::generatePasswordButtonDidClick() {
    // The generated password comes back through layoutDidPop under this layout's name.
    popup().pushLayout(LayoutName::generatePassword, {});
}

void SEChangePasswordLayout::copyPasswordButtonDidClick() {
    copyTextToClipboard(m_theNewPassword);
}

void SEChangePasswordLayout::changeButtonDidClick() {
    if (m_theNewPassword.isEmpty())
        return;
    // Stored before the push, because the code that handles the answer reads the new password from
    // the account, not from the field.
    m_account.setTheNewPassword(m_theNewPassword);
    popup().pushLayout(LayoutName::query,
                       {{QStringLiteral("query"), Strings::localized(QStringLiteral("save_password_query"))}});
}

// The name says which screen was closed. A missing "result" reads as false, so nothing is saved,
// and a missing or empty "newPassword" leaves the present one in place.
void SEChangePasswordLayout::layoutDidPop(const QString &name, const QVariantMap &params) {
    if (name == LayoutName::query) {
        layoutDidPopFromQueryWithResult(params.value(QStringLiteral("result")).toBool());
    } else if (name == LayoutName::generatePassword) {
        const QString password = params.value(QStringLiteral("newPassword")).toString();
        if (!password.isEmpty())
            setTheNewPassword(password);
    }
}

// With current password "old" and new password "new", a yes sends the application an account whose
// password is "new" and which has no separate new password. The page then gets m_account, still
// with "old" and "new", since the form asks for both. A no skips just the first part.
void SEChangePasswordLayout::layoutDidPopFromQueryWithResult(bool result) {
    SEPopupModel &model = SEPopupModel::instance();
    if (result) {
        // The application gets a copy whose password is the new one; the page still needs both.
        AFAccount changed(m_account.JSONObject());
        // Read from m_account, so clearing the copy's own new password on the next line loses
        // nothing.
        changed.setPassword(m_account.theNewPassword());
        changed.setTheNewPassword(std::nullopt);
        model.changeAccountPassword(changed);
    }
    model.tryAutofillAccount(m_account);
}
