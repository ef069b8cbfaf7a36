/*
 * Turns a label into something that acts like a button. A left press, an activation key and the
 * copy shortcut all end in clicked(), and what happens then is up to the connected slot. Other
 * input goes on to QLabel.
 */
#include "shell/ui/ClickableTextField.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

ClickableTextField::ClickableTextField(QWidget *parent) : QLabel(parent) {
    setTextInteractionFlags(Qt::NoTextInteraction);
    setCursor(Qt::PointingHandCursor);
}

void ClickableTextField::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) {
        Q_EMIT clicked();
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

bool ClickableTextField::event(QEvent *event) {
    // The copy shortcut copies this value, ahead of any window command bound to it.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
        // Accepting the override makes Qt deliver the keys as an ordinary key press, which
        // keyPressEvent then turns into clicked().
        event->accept();
        return true;
    }
    return QLabel::event(event);
}

void ClickableTextField::keyPressEvent(QKeyEvent *event) {
    // Enter on the number pad carries KeypadModifier, so it counts as plain; Ctrl+Return does not.
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    const bool activates =
        plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space);
    if (activates || event->matches(QKeySequence::Copy)) {
        Q_EMIT clicked();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void ClickableTextField::paintEvent(QPaintEvent *event) {
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // The mark a keyboard user follows: a frame in the selection colour around the text.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
    painter.setBrush(Qt::NoBrush);
    // Half of the 1.5 pen is 0.75, so this inset keeps the whole stroke inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 3, 3);
}

void ClickableTextField::focusInEvent(QFocusEvent *event) {
    QLabel::focusInEvent(event);
    // The frame depends on hasFocus(), so each focus change needs a repaint.
    update();
}

void ClickableTextField::focusOutEvent(QFocusEvent *event) {
    QLabel::focusOutEvent(event);
    update();
}
