#pragma once

#include <QLabel>

// A text that acts on a click: it sends clicked() and is neither selected nor edited.
class ClickableTextField : public QLabel {
    Q_OBJECT
public:
    explicit ClickableTextField(QWidget *parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
