#include "shell/ui/StackView.h"

#include "platform/ui/WidgetUtils.h"
#include "shell/ui/StackCellView.h"
#include "shell/ui/StackViewDelegate.h"

#include <QVBoxLayout>

StackView::StackView(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
}

void StackView::setDelegate(StackViewDelegate *delegate) {
    m_delegate = delegate;
    reloadData();
}

void StackView::reloadData() {
    while (!m_rows.isEmpty())
        removeRow(m_rows.last());
    if (!m_delegate)
        return;
    const qint64 count = m_delegate->numberOfRowsInStackView(this);
    for (qint64 row = 0; row < count; ++row) {
        QWidget *view = m_delegate->viewForRow(this, row);
        const int height = int(m_delegate->heightOfRow(this, row));
        addRow(view, height);
    }
}

void StackView::addRow(QWidget *view, int height) {
    if (!view)
        return;
    view->setParent(this);
    view->setFixedHeight(height);
    // The stretch stays last, so rows pile up from the top.
    m_layout->insertWidget(m_layout->count() - 1, view);
    view->show();
    m_rows.append(view);
    updateKeyViewLoop();
}

void StackView::removeRow(QWidget *view) {
    const qint64 row = rowForView(view);
    if (row < 0) {
        m_rows.removeAll(nullptr);
        return;
    }
    m_rows.removeAt(row);
    m_layout->removeWidget(view);
    // Later: the row may hold the button whose click reloads the stack.
    WidgetUtils::retireLater(view, this);
    updateKeyViewLoop();
}

qint64 StackView::rowForView(const QWidget *view) const {
    for (qint64 row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row) == view)
            return row;
    }
    return -1;
}

QWidget *StackView::viewAtRow(qint64 row) const {
    if (row < 0 || row >= m_rows.size())
        return nullptr;
    return m_rows.at(row);
}

void StackView::selectViewAtRow(qint64 row) {
    if (QWidget *key = StackCellView::keyViewOf(viewAtRow(row)))
        key->setFocus(Qt::TabFocusReason);
}

void StackView::focusInEvent(QFocusEvent *event) {
    QWidget::focusInEvent(event);
    for (const auto &row : m_rows) {
        if (QWidget *key = StackCellView::keyViewOf(row)) {
            key->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void StackView::updateKeyViewLoop() {
    QList<QWidget *> keys;
    for (const auto &row : m_rows) {
        if (QWidget *key = StackCellView::keyViewOf(row))
            keys.append(key);
    }
    // Row after row; Tab from the last row goes on to the window's next control (the editor's Add
    // Field, its tabs and buttons), never back to the first row, which would shut the rest out.
    for (qsizetype i = 0; i + 1 < keys.size(); ++i)
        QWidget::setTabOrder(keys.at(i), keys.at(i + 1));
}
