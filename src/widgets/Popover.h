#pragma once

#include <QFrame>
#include <QPointer>

// A small transient window beside a place in another widget: it closes on a click outside it or
// on Escape, is not animated, and is deleted when it closes. An owner keeps at most one: while one
// is open, a request for a second is refused.
class Popover : public QFrame {
    Q_OBJECT
public:
    // Shows the content (the popover takes it) beside the rectangle of the anchor, on the given
    // edge of it: Qt::BottomEdge below, Qt::TopEdge above, Qt::RightEdge or Qt::LeftEdge beside.
    // None when the owner has an open popover already; then the content is deleted.
    static Popover *open(QWidget *owner, QWidget *content, QWidget *anchor, const QRect &rect, Qt::Edge edge);
    // The owner's open popover, or none.
    static Popover *openPopover(const QWidget *owner);
    // Closes the owner's open popover, if any.
    static void closePopover(const QWidget *owner);

    QWidget *content() const { return m_content; }

Q_SIGNALS:
    // The popover closed, by the user or by the owner.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Popover(QWidget *owner, QWidget *content);
    void place(QWidget *anchor, const QRect &rect, Qt::Edge edge);

    QPointer<QWidget> m_content;
};
