/*
 * Paints a pie in one colour inside a thin ring; the setters only store their value and ask for a
 * repaint, and paintEvent() reads both.
 */
#include "tools/ui/CountdownIndicator.h"

#include <QPainter>
#include <QPainterPath>

CountdownIndicator::CountdownIndicator(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("countdownIndicator"));
    setFixedSize(sizeHint());
}

void CountdownIndicator::setPhase(double phase) {
    m_phase = phase;
    update();
}

QColor CountdownIndicator::color() const {
    return m_color.value_or(palette().color(QPalette::Highlight));
}

void CountdownIndicator::setColor(const QColor &color) {
    m_color = color;
    update();
}

void CountdownIndicator::paintEvent(QPaintEvent *) {
    constexpr double diameter = 18;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle((width() - diameter) / 2, (height() - diameter) / 2, diameter, diameter);
    const QColor c = color();
    // From 12 o'clock counter-clockwise over the part left, so the empty part grows clockwise.
    QPainterPath sector;
    sector.moveTo(circle.center());
    // Qt counts from 3 o'clock, so 90 is the top; a phase of 0.25 sweeps 90 degrees, to 9 o'clock.
    // Only the drawing is clamped: phase() returns the value as given.
    sector.arcTo(circle, 90, qBound(0.0, m_phase, 1.0) * 360);
    sector.closeSubpath();
    painter.fillPath(sector, c);
    painter.setPen(QPen(c, 1));
    painter.setBrush(Qt::NoBrush);
    // The half-unit inset keeps the 1-wide outline within the 18-wide circle.
    painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
}
