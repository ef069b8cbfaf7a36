/*
 * Before taking the focus as usual, scrolls the nearest enclosing scroll area until the field's
 * parent, the whole row, is visible.
 */
#include "editor/ui/EditCardTextField.h"

#include <QScrollArea>

void EditCardTextField::focusInEvent(QFocusEvent *event) {
    QWidget *row = parentWidget();
    for (QWidget *ancestor = row; ancestor && row; ancestor = ancestor->parentWidget()) {
        if (auto *scrollArea = qobject_cast<QScrollArea *>(ancestor)) {
            scrollArea->ensureWidgetVisible(row, 0, 0);
            break;
        }
    }
    QLineEdit::focusInEvent(event);
}
