#include "shell/ui/BackgroundView.h"

#include <QPainter>

BackgroundView::BackgroundView(QWidget *parent) : QWidget(parent) {}

void BackgroundView::setBackgroundColor(const std::optional<QColor> &color) {
    m_backgroundColor = color;
    update();
}

void BackgroundView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), m_backgroundColor.value_or(palette().color(QPalette::Window)));
}
