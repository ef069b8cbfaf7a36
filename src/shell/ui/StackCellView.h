#pragma once

#include <QWidget>

// The base of a StackView row. The row itself never takes the keyboard; its first control that
// can is its key view.
class StackCellView : public QWidget {
    Q_OBJECT
public:
    explicit StackCellView(QWidget *parent = nullptr);

    // The first child (in creation order) that accepts Tab focus, or none.
    QWidget *keyView() const;
    // The key view of any row view: its own when it is a StackCellView, else the view when it
    // accepts Tab focus.
    static QWidget *keyViewOf(QWidget *row);
};
