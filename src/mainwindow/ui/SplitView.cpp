/*
 * Places three panes and two handles by hand, with no layout manager, from the positions kept in a
 * SplitGeometry. A resize, new pane widths and a handle drag each change m_geometry first and then
 * call layoutPanes(), which rounds the handle positions to whole pixels. A change to m_geometry
 * alone moves nothing on screen.
 */
#include "mainwindow/ui/SplitView.h"

#include <QResizeEvent>
#include <cmath>

namespace {
QWidget *makePane(QWidget *parent, const QString &name) {
    auto *pane = new QWidget(parent);
    pane->setObjectName(name);
    return pane;
}
} // namespace

SplitView::SplitView(QWidget *parent)
    : QWidget(parent), m_leftPane(makePane(this, QStringLiteral("leftPane"))),
      m_middlePane(makePane(this, QStringLiteral("middlePane"))),
      m_rightPane(makePane(this, QStringLiteral("rightPane"))), m_handle1(new SplitHandle(this)),
      m_handle2(new SplitHandle(this)) {
    // The handles come last so that they lie above the panes they overlap.
    m_handle1->setObjectName(QStringLiteral("handle1"));
    m_handle2->setObjectName(QStringLiteral("handle2"));
    m_handle1->setDelegate(this);
    m_handle2->setDelegate(this);
    m_geometry.setWidth(width());
}

void SplitView::setPaneWidths(const QList<double> &widths, const QList<double> &minWidths) {
    m_geometry.setPaneWidths(widths, minWidths);
    updateGeometry();
    layoutPanes();
}

QList<double> SplitView::paneWidths() const {
    return {double(m_leftPane->width()), double(m_middlePane->width()), double(m_rightPane->width())};
}

void SplitView::splitHandleDidDragBy(SplitHandle *handle, double d) {
    // A handle other than m_handle1 counts as the second. Both size hints depend on the geometry,
    // so updateGeometry() makes a parent layout ask for them again.
    m_geometry.dragHandle(handle == m_handle1 ? 1 : 2, d);
    updateGeometry();
    layoutPanes();
}

QSize SplitView::minimumSizeHint() const {
    // Rounded up so that a fraction is not lost: a minimum of 600.5 gives 601, and 603 with the 2
    // added.
    return {int(std::ceil(m_geometry.minimumWidth())) + 2, 200};
}

QSize SplitView::sizeHint() const {
    return {int(m_geometry.handle2()) + 450, 560};
}

void SplitView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    m_geometry.setWidth(event->size().width());
    layoutPanes();
}

void SplitView::layoutPanes() {
    const int h = height();
    const int h1 = int(std::lround(m_geometry.handle1()));
    const int h2 = int(std::lround(m_geometry.handle2()));
    const int overlap = int(SplitGeometry::handleOverlap);
    m_leftPane->setGeometry(0, 0, h1, h);
    m_handle1->setGeometry(h1, 0, int(SplitGeometry::handleWidth), h);
    // The pane begins under its handle. With h1 at 200, h2 at 500 and an overlap of, say, 5, it
    // starts at 205 and is 295 wide, ending at h2. The max() stops the width from going negative
    // when the handles nearly meet.
    m_middlePane->setGeometry(h1 + overlap, 0, std::max(0, h2 - h1 - overlap), h);
    m_handle2->setGeometry(h2, 0, int(SplitGeometry::handleWidth), h);
    m_rightPane->setGeometry(h2 + overlap, 0, std::max(0, width() - h2 - overlap), h);
    m_handle1->raise();
    m_handle2->raise();
}
