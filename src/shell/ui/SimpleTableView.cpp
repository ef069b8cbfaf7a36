/*
 * Settles the selection before a context menu opens, so that the menu's actions can work from the
 * selection alone.
 */
#include "shell/ui/SimpleTableView.h"

#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QMenu>

SimpleTableView::SimpleTableView(QWidget *parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
}

QMenu *SimpleTableView::menuForPosition(const QPoint &position) {
    const QModelIndex index = indexAt(position);
    if (index.isValid() && selectionModel() && !selectionModel()->isRowSelected(index.row(), index.parent())) {
        selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // NoUpdate moves the keyboard position to the clicked row without altering the selection
        // just made.
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
    return m_menu;
}

void SimpleTableView::contextMenuEvent(QContextMenuEvent *event) {
    // With no menu set, a right click still changes the selection.
    if (QMenu *shown = menuForPosition(event->pos()))
        shown->popup(event->globalPos());
}
