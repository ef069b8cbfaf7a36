/*
 * Builds the common look of a two-choice screen: makeChoiceButton supplies the large buttons, and
 * layOut arranges them with widgets the caller has already created and sets the tab order.
 */
#include "extension/ui/SEChoiceScreen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

QPushButton *SEChoiceScreen::makeChoiceButton(QWidget *parent, const char *name) {
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(QString::fromLatin1(name));
    QFont font = button->font();
    font.setPointSizeF(font.pointSizeF() * 1.15);
    button->setFont(font);
    // Measured after the font is enlarged, so the doubling counts the bigger text: a 10 point font
    // becomes 11.5, and a hint of 30 pixels then gives a minimum of 60.
    button->setMinimumHeight(button->sizeHint().height() * 2);
    return button;
}

void SEChoiceScreen::layOut(QWidget *screen, QToolButton *navigation, QLabel *title, QPushButton *first,
                            QPushButton *second, QPushButton *help, QPushButton *reportProblem) {
    auto *layout = new QVBoxLayout(screen);
    auto *top = new QHBoxLayout();
    top->addWidget(navigation);
    top->addWidget(title, 1);
    layout->addLayout(top);
    // This stretch and the equal one below the choices share the spare height, keeping the buttons
    // in the middle.
    layout->addStretch();
    auto *choices = new QVBoxLayout();
    choices->setContentsMargins(24, 0, 24, 0);
    choices->setSpacing(12);
    choices->addWidget(first);
    choices->addWidget(second);
    layout->addLayout(choices);
    layout->addStretch();
    auto *bottom = new QHBoxLayout();
    bottom->addWidget(help);
    bottom->addStretch();
    bottom->addWidget(reportProblem);
    layout->addLayout(bottom);
    // Follows the visual order from top to bottom.
    QWidget::setTabOrder(navigation, first);
    QWidget::setTabOrder(first, second);
    QWidget::setTabOrder(second, help);
    QWidget::setTabOrder(help, reportProblem);
}
