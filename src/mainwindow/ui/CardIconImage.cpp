#include "mainwindow/ui/CardIconImage.h"

#include "foundation/ColorModel.h"
#include "foundation/XCard.h"

#include <QPainter>

QPixmap CardIconImage::pixmap(const XCard &card, int size, qreal devicePixelRatio) {
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds(0, 0, size, size);
    if (const std::optional<QByteArray> custom = card.customIcon()) {
        QImage image;
        if (image.loadFromData(*custom)) {
            painter.drawImage(bounds, image);
            return pixmap;
        }
    }
    const QColor color = ColorModel::colorForName(card.color()).value_or(QColor(Qt::gray));
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(bounds.adjusted(1, 1, -1, -1));
    const QString title = card.title().trimmed();
    if (!title.isEmpty()) {
        QFont font = painter.font();
        font.setPixelSize(qMax(8, size / 2));
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(color.lightnessF() > 0.6 ? Qt::black : Qt::white);
        painter.drawText(bounds, Qt::AlignCenter, title.left(1).toUpper());
    }
    return pixmap;
}
