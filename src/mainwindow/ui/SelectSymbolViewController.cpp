/*
 * Offers symbols on stacked pages, one per group, under a header with the group's name and arrows.
 * The constructor copies the group list and builds all pages at once with the given colour, then
 * selects the starting page. Page changes go through setSelectedIndex(), which switches the stack
 * and then lets update() bring the header in line. A choice or Cancel is passed on through the
 * callbacks if they are set.
 */
#include "mainwindow/ui/SelectSymbolViewController.h"

#include "mainwindow/SymbolModel.h"
#include "mainwindow/ui/SymbolView.h"
#include "platform/Strings.h"
#include "shell/ui/Outlet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

SelectSymbolViewController::SelectSymbolViewController(const QString &color, const QString &symbol, QWidget *parent)
    : QWidget(parent), m_color(color), m_groups(SymbolModel::instance().groups()), m_pages(new QStackedWidget(this)),
      m_leftButton(Outlet::named(new QToolButton(this), QStringLiteral("leftButton"))),
      m_rightButton(Outlet::named(new QToolButton(this), QStringLiteral("rightButton"))),
      m_groupNameField(Outlet::named(new QLabel(this), QStringLiteral("groupNameField"))) {
    setObjectName(QStringLiteral("SelectSymbolViewController"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *header = new QHBoxLayout;
    m_leftButton->setArrowType(Qt::LeftArrow);
    m_rightButton->setArrowType(Qt::RightArrow);
    m_groupNameField->setAlignment(Qt::AlignCenter);
    header->addWidget(m_leftButton);
    header->addWidget(m_groupNameField, 1);
    header->addWidget(m_rightButton);
    layout->addLayout(header);
    layout->addWidget(m_pages);
    auto *cancel = Outlet::named(new QPushButton(Strings::localized(QStringLiteral("cancel_button")), this),
                                 QStringLiteral("cancelButton"));
    auto *footer = new QHBoxLayout;
    footer->addStretch();
    footer->addWidget(cancel);
    layout->addLayout(footer);

    int first = 0;
    for (int i = 0; i < m_groups.size(); ++i) {
        // Pages are added in the order of m_groups, so one index serves for both; selectedIndex()
        // and update() rely on that.
        m_pages->addWidget(makePage(m_groups.at(i)));
        if (!first && SymbolModel::instance().namesForGroup(m_groups.at(i)).contains(symbol))
            first = i;
    }
    connect(m_leftButton, &QToolButton::clicked, this, [this] { setSelectedIndex(selectedIndex() - 1); });
    connect(m_rightButton, &QToolButton::clicked, this, [this] { setSelectedIndex(selectedIndex() + 1); });
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (didCancel)
            didCancel();
    });
    // Needed even for index 0, whose page the stack already shows, because the group name and the
    // arrows are first set through this call.
    setSelectedIndex(first);
}

QWidget *SelectSymbolViewController::makePage(const QString &group) {
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->setSpacing(4);
    const QStringList names = SymbolModel::instance().namesForGroup(group);
    for (int i = 0; i < names.size(); ++i) {
        const QString name = names.at(i);
        auto *button = Outlet::named(new QToolButton(page), name);
        button->setAutoRaise(true);
        button->setFixedSize(40, 40);
        // A picture only: a screen reader reads the symbol's name.
        button->setAccessibleName(name);
        auto *swatch = new SymbolView(button);
        // The swatch lies on top of the button and would otherwise take the clicks meant for it.
        swatch->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A 32 by 32 swatch at 4, 4 leaves a margin of 4 on each side of the 40 by 40 button.
        swatch->setGeometry(4, 4, 32, 32);
        swatch->setColor(m_color);
        swatch->setSymbol(name);
        // A press released outside the swatch chooses nothing.
        connect(button, &QToolButton::clicked, this, [this, name] {
            if (didSelectSymbol)
                didSelectSymbol(name);
        });
        // Six symbols to a row: symbol 7 goes to row 1, column 1.
        grid->addWidget(button, i / 6, i % 6);
    }
    // The row after the last one takes the spare height, so a short group stays packed at the top.
    // Eight symbols fill rows 0 and 1, and row 2 stretches.
    grid->setRowStretch(grid->rowCount(), 1);
    scroll->setWidget(page);
    // A button of 40 and a gap of 4 make 44, so the minimum has room for six columns and about
    // three rows; longer groups scroll.
    scroll->setMinimumSize(6 * 44 + 8, 3 * 44);
    return scroll;
}

int SelectSymbolViewController::selectedIndex() const {
    return m_pages->currentIndex();
}

void SelectSymbolViewController::setSelectedIndex(int index) {
    // An index outside the groups is ignored, so stepping past either end neither wraps round nor
    // changes the page.
    if (index < 0 || index >= m_groups.size())
        return;
    m_pages->setCurrentIndex(index);
    update();
}

QString SelectSymbolViewController::groupName() const {
    // This is the localized title on show, not the group's key in m_groups.
    return m_groupNameField->text();
}

// Hides QWidget::update(), so a plain update() call in this class refreshes the header and does
// not ask for a repaint. With three groups and index 2 the left arrow is on and the right one off,
// as 2 + 1 is not below 3.
void SelectSymbolViewController::update() {
    const int index = selectedIndex();
    m_groupNameField->setText(
        index < 0 ? QString()
                  : Strings::localized(m_groups.at(index) + QStringLiteral("_group"), Strings::databaseTable));
    m_leftButton->setEnabled(index > 0);
    m_rightButton->setEnabled(index + 1 < m_groups.size());
}
