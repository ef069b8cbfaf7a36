/*
 * Offers the ways forward when no account fits: search, add an account, report the problem, get
 * help or close. Searching is handed to the popup model, adding pushes another screen, and help
 * and reporting use the base class. The screen keeps no state of its own and ignores push
 * parameters; its top button closes the popup whatever lies below it.
 */
#include "extension/ui/SENotFoundLayout.h"

#include "extension/ExtensionConstants.h"
#include "extension/SEPopupModel.h"
#include "extension/ui/SEPopupViewController.h"
#include "platform/Strings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

SENotFoundLayout::SENotFoundLayout(QWidget *parent) : SELayoutViewController(parent) {
    setObjectName(LayoutName::notFound);
    // Made as the navigation button under another name, so Escape clicks it as on other screens.
    // This class's overrides give it the close image and the close action.
    QToolButton *closeButton = makeNavigationButton("closeButton");
    m_promptField = named(new QLabel(Strings::localized(QStringLiteral("not_found_error")), this), "promptField");
    m_promptField->setWordWrap(true);
    m_promptField->setAlignment(Qt::AlignCenter);
    m_searchAccountButton =
        named(new QPushButton(withSymbol(0x1F50D, Strings::localized(QStringLiteral("search_account_button"))), this),
              "searchAccountButton");
    m_addAccountButton =
        named(new QPushButton(withSymbol(0x2795, Strings::localized(QStringLiteral("add_account_button"))), this),
              "addAccountButton");
    // Hidden when the popup cannot create the add-account screen, since a click would have nothing
    // to open.
    m_addAccountButton->setVisible(SEPopupViewController::canCreateLayout(LayoutName::addAccount));
    m_reportProblemButton =
        makeLinkButton(Strings::localized(QStringLiteral("report_problem_link")), "reportProblemButton");
    QPushButton *helpButton = makeHelpButton();

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout();
    top->addWidget(closeButton);
    top->addStretch();
    layout->addLayout(top);
    layout->addStretch();
    layout->addWidget(m_promptField);
    layout->addSpacing(8);
    layout->addWidget(m_searchAccountButton, 0, Qt::AlignHCenter);
    layout->addWidget(m_addAccountButton, 0, Qt::AlignHCenter);
    layout->addStretch();
    auto *bottom = new QHBoxLayout();
    bottom->addWidget(helpButton);
    bottom->addWidget(m_reportProblemButton);
    bottom->addStretch();
    layout->addLayout(bottom);
    // Both choices as wide as the wider one, so they read as a pair.
    const int width = qMax(m_searchAccountButton->sizeHint().width(), m_addAccountButton->sizeHint().width());
    // With width hints of 140 and 110, both buttons get a minimum of 140. The hint of the add
    // button counts even while that button is hidden.
    m_searchAccountButton->setMinimumWidth(width);
    m_addAccountButton->setMinimumWidth(width);

    // Leaves the next step to the model, while the add button below pushes its screen directly.
    connect(m_searchAccountButton, &QPushButton::clicked, this, [] { SEPopupModel::instance().searchAccount(); });
    connect(m_addAccountButton, &QPushButton::clicked, this,
            [this] { popup().pushLayout(LayoutName::addAccount, {}); });
    connect(m_reportProblemButton, &QPushButton::clicked, this, &SENotFoundLayout::reportProblem);
}

// Puts the keyboard on the search choice each time the screen appears, including on a return from
// a screen above.
void SENotFoundLayout::viewDidAppear() {
    m_searchAccountButton->setFocus();
}

// The base version would pop when the popup can go back. This one must match isNavigationBack,
// which returns false, or the close image would lead back instead.
void SENotFoundLayout::navigationButtonDidClick() {
    popup().close();
}
