/*
 * Builds a screen with a warning icon, a wrapped message and buttons for help, closing and
 * reporting. The constructor leaves the message empty; layoutDidPush then fills it and decides
 * whether the report button shows, so the screen depends on a push before it appears. Closing goes
 * straight to the popup, while reporting runs the base class's reportProblem.
 */
#include "extension/ui/SEErrorLayout.h"

#include "extension/ui/SEPopupViewController.h"
#include "platform/Strings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

SEErrorLayout::SEErrorLayout(QWidget *parent) : SELayoutViewController(parent) {
    setObjectName(QStringLiteral("ErrorLayout"));
    m_errorField = named(new QLabel(this), "errorField");
    m_errorField->setWordWrap(true);
    m_errorField->setAlignment(Qt::AlignCenter);
    m_errorField->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_reportProblemButton =
        named(new QPushButton(Strings::localized(QStringLiteral("report_problem_link")), this), "reportProblemButton");
    m_reportProblemButton->setFlat(true);
    m_reportProblemButton->setCursor(Qt::PointingHandCursor);
    auto *close = named(new QPushButton(Strings::localized(QStringLiteral("close_button")), this), "closeButton");
    QPushButton *help = makeHelpButton();

    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    icon->setAlignment(Qt::AlignCenter);

    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(icon);
    layout->addWidget(m_errorField);
    layout->addWidget(m_reportProblemButton, 0, Qt::AlignHCenter);
    layout->addStretch();
    auto *bottom = new QHBoxLayout();
    bottom->addWidget(help);
    bottom->addStretch();
    bottom->addWidget(close);
    layout->addLayout(bottom);

    connect(close, &QPushButton::clicked, this, [this] { popup().close(); });
    connect(m_reportProblemButton, &QPushButton::clicked, this, &SEErrorLayout::reportProblem);
}

// Keys missing from params are harmless: a missing "error" gives an empty message, and a missing
// "reportProblem" reads as false, which hides the button.
void SEErrorLayout::layoutDidPush(const QVariantMap &params) {
    m_error = params.value(QStringLiteral("error")).toString();
    m_errorField->setText(m_error);
    m_reportProblemButton->setVisible(params.value(QStringLiteral("reportProblem")).toBool());
}

bool SEErrorLayout::isReportProblemShown() const {
    // isHidden() reflects the button's own setting. isVisible() would also be false while the
    // screen itself is not yet shown, for example between the push and the first show.
    return !m_reportProblemButton->isHidden();
}
