#pragma once

#include <QtGlobal>

class QWidget;
class StackView;

// Feeds a StackView its rows.
class StackViewDelegate {
public:
    virtual ~StackViewDelegate() = default;
    virtual qint64 numberOfRowsInStackView(StackView *stackView) = 0;
    virtual double heightOfRow(StackView *stackView, qint64 row) = 0;
    // A new row view; the stack takes ownership.
    virtual QWidget *viewForRow(StackView *stackView, qint64 row) = 0;
};
