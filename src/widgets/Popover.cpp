/*
 * Shows a content widget in a popup frame next to a rectangle, and keeps one such frame per owner.
 * The parent link is the whole record of what is open: openPopover() looks for a Popover among the
 * owner's direct children, and closeEvent() cuts that link. open() checks for an existing one,
 * then sizes and places the frame before showing it.
 */
#include "widgets/Popover.h"

#include "widgets/WindowRoles.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

Popover::Popover(QWidget *owner, QWidget *content) : QFrame(owner, Qt::Popup), m_content(content) {
    setObjectName(QStringLiteral("popover"));
    // Named after what it shows: a colour picker and a label setter are different popovers.
    WindowRoles::tagWithControllerClass(this, content->metaObject()->className());
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(content);
}

Popover *Popover::openPopover(const QWidget *owner) {
    return owner ? owner->findChild<Popover *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void Popover::closePopover(const QWidget *owner) {
    if (Popover *popover = openPopover(owner))
        popover->close();
}

Popover *Popover::open(QWidget *owner, QWidget *content, QWidget *anchor, const QRect &rect, Qt::Edge edge) {
    // The content is deleted on refusal because the caller has already handed it over; it must not
    // be used after a null result.
    if (!owner || openPopover(owner)) {
        delete content;
        return nullptr;
    }
    auto *popover = new Popover(owner, content);
    popover->adjustSize();
    popover->place(anchor ? anchor : owner, rect, edge);
    popover->show();
    content->setFocus();
    return popover;
}

void Popover::place(QWidget *anchor, const QRect &rect, Qt::Edge edge) {
    // The rectangle is in the anchor's coordinates, while a popup is moved in global ones.
    const QRect target(anchor->mapToGlobal(rect.topLeft()), rect.size());
    const QSize size = sizeHint().expandedTo(minimumSizeHint());
    QPoint at;
    switch (edge) {
    case Qt::TopEdge:
        at = QPoint(target.center().x() - size.width() / 2, target.top() - size.height());
        break;
    case Qt::RightEdge:
        at = QPoint(target.right(), target.center().y() - size.height() / 2);
        break;
    case Qt::LeftEdge:
        at = QPoint(target.left() - size.width(), target.center().y() - size.height() / 2);
        break;
    case Qt::BottomEdge:
        at = QPoint(target.center().x() - size.width() / 2, target.bottom());
        break;
    }
    // Kept on the anchor's screen.
    if (const QScreen *screen = anchor->screen()) {
        const QRect area = screen->availableGeometry();
        // The inner qMax keeps the bounds in order when the popover is wider than the screen. With
        // an area from 0 to 1919, a width of 300 gives a largest x of 1619; a width of 2500 would
        // give -581, so 0 is used.
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - size.width())));
        at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() - size.height())));
    }
    resize(size);
    move(at);
}

void Popover::closeEvent(QCloseEvent *event) {
    QFrame::closeEvent(event);
    if (event->isAccepted()) {
        // Forgotten at once, not only when deleted later: the owner may open the next one now.
        setParent(nullptr);
        Q_EMIT closed();
    }
}
