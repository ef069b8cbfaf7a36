/*
 * Asks a yes-or-no question and returns the answer to the screen below it on the stack.
 * layoutDidPush takes the text from "query", and either button pops this screen with a boolean
 * "result", which the popup passes to the layoutDidPop of the screen it shows next.
 */
#include "extension/ui/SEQueryLayout.h"

#include "extension/ExtensionConstants.h"
#include "extension/ui/SEPopupViewController.h"
#include "platform/Strings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

SEQueryLayout::SEQueryLayout(QWidget *parent) : SELayoutViewController(parent) {
    setObjectName(LayoutName::query);
    QToolButton *closeButton = makeNavigationButton("closeButton");
    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(48, 48));
    icon->setAlignment(Qt::AlignCenter);
    m_queryField = named(new QLabel(this), "queryField");
    m_queryField->setWordWrap(true);
    m_queryField->setAlignment(Qt::AlignCenter);
    m_noButton = named(new QPushButton(Strings::localized(QStringLiteral("no_button")), this), "noButton");
    m_yesButton = named(new QPushButton(Strings::localized(QStringLiteral("yes_button")), this), "yesButton");
    m_yesButton->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout();
    top->addWidget(closeButton);
    top->addStretch();
    layout->addLayout(top);
    layout->addStretch();
    layout->addWidget(icon);
    layout->addWidget(m_queryField);
    layout->addStretch();
    auto *bottom = new QHBoxLayout();
    bottom->addStretch();
    bottom->addWidget(m_noButton);
    bottom->addWidget(m_yesButton);
    layout->addLayout(bottom);
    // Yes comes first in the Tab order although No stands to its left.
    setTabOrder(m_yesButton, m_noButton);

    // The pop only detaches this screen and doesn't delete it, so it is fine that the button's
    // click is still being handled.
    connect(m_yesButton, &QPushButton::clicked, this, [this] {
        popup().popLayout({{QStringLiteral("result"), true}});
    });
    connect(m_noButton, &QPushButton::clicked, this, [this] {
        popup().popLayout({{QStringLiteral("result"), false}});
    });
}

void SEQueryLayout::layoutDidPush(const QVariantMap &params) {
    m_query = params.value(QStringLiteral("query")).toString();
    m_queryField->setText(m_query);
}

void SEQueryLayout::viewDidAppear() {
    // Return presses the focused button, so it answers yes unless the user moves the focus.
    m_yesButton->setFocus();
}

// No pop takes place, so the screen that asked receives no "result" at all, which differs from a
// no.
void SEQueryLayout::navigationButtonDidClick() {
    popup().close();
}
