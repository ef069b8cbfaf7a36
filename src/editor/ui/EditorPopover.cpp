/*
 * Shows one content widget in a frameless popup under an anchor and deletes itself once closed.
 * Hiding, closing and dismissing all end in hideEvent, which emits popoverDidClose a single time.
 */
#include "editor/ui/EditorPopover.h"

#include "platform/ui/WidgetUtils.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

EditorPopover::EditorPopover(QWidget *content, QWidget *anchor)
    : QFrame(anchor, Qt::Popup), m_content(content), m_anchor(anchor) {
    setFrameShape(QFrame::StyledPanel);
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(content);
}

void EditorPopover::setContent(QWidget *content) {
    layout()->replaceWidget(m_content, content);
    content->show();
    WidgetUtils::retireLater(m_content, content);
    m_content = content;
    adjustSize();
}

void EditorPopover::showRelativeToAnchor() {
    adjustSize();
    QPoint position = m_anchor->mapToGlobal(QPoint(0, m_anchor->height()));
    if (const QScreen *screen = m_anchor->screen()) {
        const QRect area = screen->availableGeometry();
        // The popup moves left to fit: on an area from 0 to 1919 with a width of 300, x is at most
        // 1619. The inner qMax keeps the upper bound valid when the popup is wider than the
        // screen.
        position.setX(qBound(area.left(), position.x(), qMax(area.left(), area.right() - width())));
        if (position.y() + height() > area.bottom())
            position.setY(m_anchor->mapToGlobal(QPoint(0, 0)).y() - height());
    }
    move(position);
    show();
}

void EditorPopover::hideEvent(QHideEvent *event) {
    QFrame::hideEvent(event);
    // close() is needed after a mere hide so that WA_DeleteOnClose takes effect; the flag stops a
    // second report.
    if (!m_reported) {
        m_reported = true;
        Q_EMIT popoverDidClose();
        close();
    }
}

void EditorPopover::present(QPointer<EditorPopover> &slot, QWidget *content, QWidget *anchor) {
    dismiss(slot);
    slot = new EditorPopover(content, anchor);
    slot->showRelativeToAnchor();
}

void EditorPopover::dismiss(QPointer<EditorPopover> &slot) {
    if (EditorPopover *popover = slot) {
        // The slot is emptied first, so handlers of popoverDidClose already find it free.
        slot = nullptr;
        popover->close();
    }
}
