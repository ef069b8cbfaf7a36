/*
 * Builds a screen with two choice buttons and sends the chosen form's identifier to the shared
 * popup model. The constructor creates the widgets, connects them and fills in their texts through
 * localizeView; after that the code only reacts to clicks. The screen keeps no record of the
 * choice and does not close or switch layouts itself.
 */
#include "extension/ui/SESelectFormLayout.h"

#include "extension/ExtensionConstants.h"
#include "extension/SEPopupModel.h"
#include "extension/ui/SEChoiceScreen.h"
#include "extension/ui/SEPopupViewController.h"
#include "platform/Strings.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

SESelectFormLayout::SESelectFormLayout(QWidget *parent) : SELayoutViewController(parent) {
    setObjectName(LayoutName::selectForm);
    QToolButton *navigationButton = makeNavigationButton();
    m_layoutTitleField = makeTitleField();
    m_autofillLoginButton = SEChoiceScreen::makeChoiceButton(this, "autofillLoginButton");
    m_autofillRegistrationButton = SEChoiceScreen::makeChoiceButton(this, "autofillRegistrationButton");
    m_reportProblemButton = makeLinkButton(QString(), "reportProblemButton");
    SEChoiceScreen::layOut(this, navigationButton, m_layoutTitleField, m_autofillLoginButton,
                           m_autofillRegistrationButton, makeHelpButton(), m_reportProblemButton);
    connect(m_autofillLoginButton, &QPushButton::clicked, this, &SESelectFormLayout::autofillLoginFormButtonDidClick);
    connect(m_autofillRegistrationButton, &QPushButton::clicked, this,
            &SESelectFormLayout::autofillRegistrationFormButtonDidClick);
    connect(m_reportProblemButton, &QPushButton::clicked, this, &SESelectFormLayout::reportProblem);
    // Runs last because it writes through the member pointers set above; the report link was
    // created with an empty text and gets its words here.
    localizeView();
}

void SESelectFormLayout::localizeView() {
    m_layoutTitleField->setText(Strings::localized(QStringLiteral("select_action_title")));
    m_autofillLoginButton->setText(withSymbol(0x1F511, Strings::localized(QStringLiteral("autofill_login_button"))));
    // U+1F58B lies above U+FFFF, so QString holds it as two UTF-16 units. Index 2 is therefore the
    // place right after the pen, where the selector must stand to apply to it.
    QString registration = withSymbol(0x1F58B, Strings::localized(QStringLiteral("autofill_registration_button")));
    // The pen takes its emoji presentation selector, as the text is given.
    if (registration.startsWith(QStringLiteral("\U0001F58B")))
        registration.insert(2, QChar(0xFE0F));
    m_autofillRegistrationButton->setText(registration);
    m_reportProblemButton->setText(Strings::localized(QStringLiteral("report_problem_link")));
}

// The login choice takes the focus, so the keyboard can act on it at once.
void SESelectFormLayout::viewDidAppear() {
    m_autofillLoginButton->setFocus();
}

// The identifier is a fixed key for the model, independent of the localized button text.
void SESelectFormLayout::autofillLoginFormButtonDidClick() {
    SEPopupModel::instance().formDidSelect(QStringLiteral("login_form"));
}

void SESelectFormLayout::autofillRegistrationFormButtonDidClick() {
    SEPopupModel::instance().formDidSelect(QStringLiteral("registration_form"));
}
