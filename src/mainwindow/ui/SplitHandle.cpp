#include "mainwindow/ui/SplitHandle.h"

#include <QMouseEvent>
#include <QPainter>

SplitHandle::SplitHandle(QWidget *parent) : QWidget(parent) {
    setCursor(Qt::SplitHCursor);
}

void SplitHandle::mousePressEvent(QMouseEvent *event) {
    // The window position, so that the handle moving under the pointer does not skew the steps.
    m_lastPos = event->scenePosition().x();
}

void SplitHandle::mouseDoubleClickEvent(QMouseEvent *event) {
    // A double click keeps the last recorded position.
    event->accept();
}

void SplitHandle::mouseMoveEvent(QMouseEvent *event) {
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const double position = event->scenePosition().x();
    const double d = position - m_lastPos;
    m_lastPos = position;
    if (m_delegate)
        m_delegate->splitHandleDidDragBy(this, d);
}

void SplitHandle::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    QColor line = palette().color(QPalette::WindowText);
    line.setAlphaF(0.18f);
    painter.fillRect(QRect(0, 0, 1, height()), line);
    painter.fillRect(QRect(5, 0, 1, height()), line);
}
