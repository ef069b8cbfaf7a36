#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;
class StackViewDelegate;

// A vertical stack of rows fed by a delegate (the card editor's field list). Each row keeps the
// height its delegate gave; the stack is as wide as its parent. Tab cycles through the rows' key
// views (StackCellView::keyView), the last one leading back to the first.
class StackView : public QWidget {
    Q_OBJECT
public:
    explicit StackView(QWidget *parent = nullptr);

    StackViewDelegate *delegate() const { return m_delegate; }
    // Stores the delegate (not owned) and reloads.
    void setDelegate(StackViewDelegate *delegate);
    // Drops every row (last first), then asks the delegate for the rows again.
    void reloadData();

    qint64 rowCount() const { return m_rows.size(); }
    // The row index of a row view; -1 when it is not a row.
    qint64 rowForView(const QWidget *view) const;
    // The row view, or none out of range.
    QWidget *viewAtRow(qint64 row) const;
    // Gives the row's key view the keyboard; out of range, nothing.
    void selectViewAtRow(qint64 row);
    // Appends a row view with its height.
    void addRow(QWidget *view, int height);
    // Removes and deletes a row view.
    void removeRow(QWidget *view);

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    void updateKeyViewLoop();

    StackViewDelegate *m_delegate = nullptr;
    QVBoxLayout *m_layout;
    QList<QPointer<QWidget>> m_rows;
};
