#pragma once

#include <QFrame>
#include <QPointer>
#include <functional>

// The one popover of the windows: a transient, unanimated Qt::Popup around a content widget, shown
// beside a rectangle of another widget and closed by a click outside. It deletes itself (and its
// content) when it closes, after running its closed callback; openers keep a QPointer to it and
// ignore a second request while one is open.
class Popover : public QFrame {
    Q_OBJECT
public:
    explicit Popover(QWidget *content, QWidget *parent = nullptr);

    // Shows the popover to the right of anchorRect (in anchor's coordinates), or to its left when
    // the screen has no room.
    void showBeside(QWidget *anchor, const QRect &anchorRect);
    void setClosedCallback(std::function<void()> closed) { m_closed = std::move(closed); }
    QWidget *content() const { return m_content; }

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *m_content;
    std::function<void()> m_closed;
};
