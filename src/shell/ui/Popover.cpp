/*
 * Sizes and places a popup frame beside an anchor and, when it is hidden, runs the closed callback
 * once and closes, which deletes the frame with its content.
 */
#include "shell/ui/Popover.h"

#include <QScreen>
#include <QVBoxLayout>

Popover::Popover(QWidget *content, QWidget *parent) : QFrame(parent, Qt::Popup), m_content(content) {
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(content);
}

void Popover::showBeside(QWidget *anchor, const QRect &anchorRect) {
    // Centring needs the height and the choice of side needs the width, so the size must settle
    // first.
    adjustSize();
    QPoint position = anchor->mapToGlobal(QPoint(anchorRect.right() + 1, anchorRect.center().y() - height() / 2));
    if (const QScreen *screen = anchor->screen()) {
        const QRect available = screen->availableGeometry();
        if (position.x() + width() > available.right())
            position.setX(anchor->mapToGlobal(anchorRect.topLeft()).x() - width());
        position.setY(
            std::clamp(position.y(), available.top(), std::max(available.top(), available.bottom() - height())));
    }
    move(position);
    show();
}

void Popover::hideEvent(QHideEvent *event) {
    QFrame::hideEvent(event);
    // Emptying m_closed before the call keeps a second hide event from running it again.
    if (auto closed = std::exchange(m_closed, nullptr))
        closed();
    close();
}
