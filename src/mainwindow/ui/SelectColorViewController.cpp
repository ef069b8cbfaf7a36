/*
 * Shows the named colours as a grid of checkable buttons, each with a swatch drawn in the current
 * symbol, above a reset and a cancel button. The widget reports through the didSelectColor and
 * didCancel callbacks, which may be left unset, and does not close itself. A change of symbol
 * rebuilds the whole grid, so pointers to its buttons must not be kept across setSymbol.
 */
#include "mainwindow/ui/SelectColorViewController.h"

#include "foundation/ColorModel.h"
#include "mainwindow/ui/SymbolView.h"
#include "platform/Strings.h"
#include "shell/ui/Outlet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

SelectColorViewController::SelectColorViewController(QWidget *parent) : QWidget(parent), m_grid(new QGridLayout) {
    setObjectName(QStringLiteral("SelectColorViewController"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(4);
    layout->addLayout(m_grid);
    auto *buttons = new QHBoxLayout;
    auto *reset = Outlet::named(new QPushButton(Strings::localized(QStringLiteral("reset_button")), this),
                                QStringLiteral("resetButton"));
    auto *cancel = Outlet::named(new QPushButton(Strings::localized(QStringLiteral("cancel_button")), this),
                                 QStringLiteral("cancelButton"));
    buttons->addWidget(reset);
    buttons->addStretch();
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(reset, &QPushButton::clicked, this, [this] {
        // No value means reset, which keeps it distinct from every named colour.
        if (didSelectColor)
            didSelectColor(std::nullopt);
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (didCancel)
            didCancel();
    });
    populate();
}

void SelectColorViewController::setSymbol(const QString &symbol) {
    m_symbol = symbol;
    populate();
}

void SelectColorViewController::populate() {
    // takeAt() only detaches the layout item, so the button and the item are both deleted here.
    // The swatch goes with its parent button. On the first call the grid is empty and the loop
    // does nothing.
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QStringList &names = ColorModel::names();
    for (int i = 0; i < names.size(); ++i) {
        const QString color = names.at(i);
        auto *button = Outlet::named(new QToolButton(this), color);
        button->setAutoRaise(true);
        button->setFixedSize(40, 40);
        button->setCheckable(true);
        button->setChecked(color == m_color);
        // A swatch only: a screen reader reads the colour's name.
        button->setAccessibleName(color);
        auto *swatch = new SymbolView(button);
        // The swatch covers the middle of the button, 32 of 40 pixels with 4 left on each side, so
        // it has to let clicks through to the button.
        swatch->setAttribute(Qt::WA_TransparentForMouseEvents);
        swatch->setGeometry(4, 4, 32, 32);
        swatch->setColor(color);
        swatch->setSymbol(m_symbol.isEmpty() ? QStringLiteral("empty") : m_symbol);
        connect(button, &QToolButton::clicked, this, [this, color] {
            if (didSelectColor)
                didSelectColor(color);
        });
        // Eight to a row: index 10 lands in row 1, column 2, both counted from 0.
        m_grid->addWidget(button, i / 8, i % 8);
    }
}
