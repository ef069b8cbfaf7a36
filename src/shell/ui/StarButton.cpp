/*
 * Draws the star icon in code and redraws it whenever the checked state flips, so the picture
 * follows the button.
 */
#include "shell/ui/StarButton.h"

#include "platform/Strings.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {
QIcon starIcon(bool on, const QColor &color) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        // Ten points, 36 degrees apart, alternate between the outer and inner radius, starting
        // straight up: i = 0 gives (16, 2), and i = 5 gives the inner point (16, 22).
        const double radius = i % 2 == 0 ? 14 : 6;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(16 + radius * qCos(angle), 16 + radius * qSin(angle));
        if (i == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    star.closeSubpath();
    painter.setPen(QPen(color, 2));
    painter.setBrush(on ? QBrush(color) : Qt::NoBrush);
    painter.drawPath(star);
    return QIcon(pixmap);
}
} // namespace

StarButton::StarButton(QWidget *parent) : QToolButton(parent) {
    setCheckable(true);
    setAutoRaise(true);
    // A star only: a screen reader reads "Favorite" and whether it is on.
    setToolTip(Strings::localized(QStringLiteral("star_button")));
    setAccessibleName(toolTip());
    connect(this, &QToolButton::toggled, this, &StarButton::updateLook);
    // A new button has emitted no toggled signal yet, so its first icon must be drawn here.
    updateLook();
}

void StarButton::setState(bool on) {
    setChecked(on);
    // toggled fires only on a change; this call refreshes the icon when the state stays the same.
    updateLook();
}

void StarButton::updateLook() {
    const QColor color = isChecked() ? QColor(0xf5, 0xc2, 0x11) : palette().color(QPalette::Disabled, QPalette::Text);
    setIcon(starIcon(isChecked(), color));
}
