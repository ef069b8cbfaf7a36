/*
 * Renders an SVG offscreen, replaces its colours with one colour and paints the result. An icon is
 * made of pixmaps, a pixmap is drawn by draw, and draw turns the name into a resource path for
 * drawFile, which does the rendering. Nothing is cached, so each drawing loads the SVG again.
 */
#include "platform/ui/TintedImage.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

QString TintedImage::pathForImage(const QString &name) {
    return QStringLiteral(":/images/%1.svg").arg(name);
}

bool TintedImage::exists(const QString &name) {
    return QFile::exists(pathForImage(name));
}

void TintedImage::draw(QPainter &painter, const QRectF &rect, const QString &name, const QColor &color) {
    drawFile(painter, rect, pathForImage(name), color);
}

void TintedImage::drawFile(QPainter &painter, const QRectF &rect, const QString &filePath, const QColor &color) {
    QSvgRenderer renderer(filePath);
    // An unreadable SVG draws nothing, which leaves pixmap with a fully transparent picture.
    if (!renderer.isValid() || rect.isEmpty())
        return;
    // The image is sized in device pixels: a 16 by 16 rect at ratio 2 needs 32 by 32. Setting the
    // ratio on the image afterwards makes it cover 16 by 16 again.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QImage image((rect.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the image is drawn elsewhere.
        QPainter imagePainter(&image);
        imagePainter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&imagePainter);
        // SourceIn keeps the fill only where the picture has alpha, and in proportion to it, so
        // smoothed edges survive.
        imagePainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        imagePainter.fillRect(image.rect(), color);
    }
    image.setDevicePixelRatio(ratio);
    painter.drawImage(rect.topLeft(), image);
}

QPixmap TintedImage::pixmap(const QString &name, const QColor &color, int size, qreal devicePixelRatio) {
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    // Must precede the painter, which then works in logical units from 0 to size.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    draw(painter, QRectF(0, 0, size, size), name, color);
    return pixmap;
}

QIcon TintedImage::icon(const QString &name) {
    // The colours are fixed at this moment; after a palette change the icon has to be made again.
    const QPalette palette = QApplication::palette();
    QIcon icon;
    for (int size : {16, 24, 32}) {
        icon.addPixmap(pixmap(name, palette.color(QPalette::Active, QPalette::WindowText), size, 2.0), QIcon::Normal);
        icon.addPixmap(pixmap(name, palette.color(QPalette::Disabled, QPalette::WindowText), size, 2.0),
                       QIcon::Disabled);
    }
    return icon;
}
