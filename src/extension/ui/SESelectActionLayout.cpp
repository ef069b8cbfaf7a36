/*
 * Offers two buttons and reports the one pressed to the popup model as an action name. The screen
 * keeps no choice of its own and pushes no other screen; what comes next is decided by the model.
 * Closing is the only step it takes on the popup directly.
 */
#include "extension/ui/SESelectActionLayout.h"

#include "extension/ExtensionConstants.h"
#include "extension/SEPopupModel.h"
#include "extension/ui/SEChoiceScreen.h"
#include "extension/ui/SEPopupViewController.h"
#include "platform/Strings.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

SESelectActionLayout::SESelectActionLayout(QWidget *parent) : SELayoutViewController(parent) {
    setObjectName(LayoutName::selectAction);
    // This screen is always the first of its run: its one button closes.
    QToolButton *closeButton = named(makeNavigationButton(), "closeButton");
    m_layoutTitleField = makeTitleField();
    m_autofillAccountButton = SEChoiceScreen::makeChoiceButton(this, "autofillAccountButton");
    m_autofillCardButton = SEChoiceScreen::makeChoiceButton(this, "autofillCardButton");
    // Created without text, like the other labels here; localizeView() fills them in once all of
    // them exist.
    m_reportProblemButton = makeLinkButton(QString(), "reportProblemButton");
    SEChoiceScreen::layOut(this, closeButton, m_layoutTitleField, m_autofillAccountButton, m_autofillCardButton,
                           makeHelpButton(), m_reportProblemButton);
    connect(m_autofillAccountButton, &QPushButton::clicked, this, &SESelectActionLayout::autofillAccountButtonDidClick);
    connect(m_autofillCardButton, &QPushButton::clicked, this, &SESelectActionLayout::autofillCardButtonDidClick);
    connect(m_reportProblemButton, &QPushButton::clicked, this, &SESelectActionLayout::reportProblem);
    localizeView();
}

void SESelectActionLayout::localizeView() {
    m_layoutTitleField->setText(Strings::localized(QStringLiteral("select_action_title")));
    m_autofillAccountButton->setText(
        withSymbol(0x1F511, Strings::localized(QStringLiteral("autofill_account_button"))));
    m_autofillCardButton->setText(withSymbol(0x1F4B3, Strings::localized(QStringLiteral("autofill_card_button"))));
    m_reportProblemButton->setText(Strings::localized(QStringLiteral("report_problem_link")));
}

void SESelectActionLayout::viewDidAppear() {
    // The account choice takes the focus each time the screen appears, so the keyboard can be used
    // at once.
    m_autofillAccountButton->setFocus();
}

// There is no earlier screen to return to, so the navigation button ends the whole popup. This
// goes with isNavigationBack() being false.
void SESelectActionLayout::navigationButtonDidClick() {
    popup().close();
}

// The string is the key by which the popup model tells the two choices apart, so it has to match
// what the model expects. It is not shown to the user and must not be translated.
void SESelectActionLayout::autofillAccountButtonDidClick() {
    SEPopupModel::instance().actionDidSelect(QStringLiteral("autofill_account"));
}

void SESelectActionLayout::autofillCardButtonDidClick() {
    SEPopupModel::instance().actionDidSelect(QStringLiteral("autofill_card"));
}
