/*
 * Paints a widget's area in two layers, the colour first and then an optional picture. Both
 * setters only store their value and request a repaint; paintEvent does the drawing.
 */
#include "shell/ui/BackgroundView.h"

#include <QPainter>

BackgroundView::BackgroundView(QWidget *parent) : QWidget(parent) {}

void BackgroundView::setBackgroundColor(const std::optional<QColor> &color) {
    m_backgroundColor = color;
    update();
}

void BackgroundView::setBackgroundImage(const QImage &image, bool tiled) {
    m_image = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
    m_tiled = tiled;
    update();
}

void BackgroundView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), m_backgroundColor.value_or(palette().color(QPalette::Window)));
    if (m_image.isNull())
        return;
    if (m_tiled) {
        painter.drawTiledPixmap(rect(), m_image);
        return;
    }
    // The picture keeps its proportions and its overflow is cut evenly: 100x100 in a 200x100 view
    // becomes 200x200, drawn from y = -50.
    const QSize covered = m_image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRect target(QPoint((width() - covered.width()) / 2, (height() - covered.height()) / 2), covered);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, m_image);
}
