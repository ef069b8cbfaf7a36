#pragma once

#include <QLineEdit>

// The value entry of an editor row: taking the keyboard scrolls its row into view, so Tab through
// a long field list never leaves the focus out of sight.
class EditCardTextField : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent *event) override;
};
