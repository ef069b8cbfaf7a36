/*
 * Finds the control that Tab should reach within a row, searching nested children too.
 */
#include "shell/ui/StackCellView.h"

StackCellView::StackCellView(QWidget *parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

QWidget *StackCellView::keyView() const {
    for (QWidget *child : findChildren<QWidget *>()) {
        // The policy is a set of bits: StrongFocus contains TabFocus and matches, ClickFocus does
        // not.
        if (child->focusPolicy() & Qt::TabFocus)
            return child;
    }
    return nullptr;
}

QWidget *StackCellView::keyViewOf(QWidget *row) {
    if (!row)
        return nullptr;
    if (auto *cell = qobject_cast<StackCellView *>(row))
        return cell->keyView();
    return (row->focusPolicy() & Qt::TabFocus) ? row : nullptr;
}
