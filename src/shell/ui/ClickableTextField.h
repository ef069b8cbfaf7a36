#pragma once

#include <QLabel>

// A text that acts on a click: it sends clicked() and is neither selected nor edited. Reached by
// Tab, it shows a focus mark and acts on Return, Enter, Space and the copy shortcut as on a click.
class ClickableTextField : public QLabel {
    Q_OBJECT
public:
    explicit ClickableTextField(QWidget *parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};
