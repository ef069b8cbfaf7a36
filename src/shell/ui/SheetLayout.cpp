/*
 * Appends a bold, word-wrapped heading to a sheet's layout, its font enlarged by 1.15 (10 points
 * become 11.5), and returns the label.
 */
#include "shell/ui/SheetLayout.h"

#include "shell/ui/Outlet.h"

#include <QBoxLayout>
#include <QLabel>

QLabel *SheetLayout::addTitle(QBoxLayout *layout, QWidget *parent) {
    auto *title = Outlet::named(new QLabel(parent), QStringLiteral("titleField"));
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.15);
    title->setFont(font);
    title->setWordWrap(true);
    layout->addWidget(title);
    return title;
}
