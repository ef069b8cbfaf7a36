/*
 * Encodes images to PNG or JPEG bytes and makes scaled or tinted copies. Both encoders go through
 * encode, which answers failure with an empty array. The other two draw on a premultiplied ARGB
 * image, so transparency is kept.
 */
#include "foundation/ImageUtils.h"

#include <QBuffer>
#include <QPainter>
#include <cmath>

namespace {
QByteArray encode(const QImage &image, const char *format, int quality) {
    QByteArray bytes;
    if (image.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed save may have written some bytes already, so a new empty array is returned.
    if (!image.save(&buffer, format, quality))
        return QByteArray();
    return bytes;
}
} // namespace

QByteArray ImageUtils::pngData(const QImage &image) {
    return encode(image, "PNG", -1);
}

QByteArray ImageUtils::jpegData(const QImage &image, double quality) {
    // Rounding matters: 0.29 * 100 falls just below 29 in binary and would truncate to 28.
    const int percent = int(std::lround(qBound(0.0, quality, 1.0) * 100));
    return encode(image, "JPEG", percent);
}

QImage ImageUtils::imageScaledToFitSize(const QImage &image, const QSize &size) {
    const qint64 w = image.width(), h = image.height();
    const qint64 boxW = size.width(), boxH = size.height();
    if (w <= 0 || h <= 0 || boxW <= 0 || boxH <= 0)
        return QImage();
    // A 400x300 image in a 100x100 box compares 40000 with 30000, so the width fills the box and
    // the height is 100 * 300 / 400 = 75.
    QSize target;
    // w / h > W / H without division.
    if (w * boxH > boxW * h)
        target = QSize(int(boxW), int(std::lround(double(boxW) * double(h) / double(w))));
    else
        target = QSize(int(std::lround(double(boxH) * double(w) / double(h))), int(boxH));
    // A very thin image can round away: 1000x1 in a 100x100 box gets height 0.
    if (target.isEmpty())
        return QImage();
    QImage scaled(target, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, which SourceOver would blend into the result.
    scaled.fill(Qt::transparent);
    QPainter painter(&scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QRect(QPoint(0, 0), target), image);
    painter.end();
    return scaled;
}

QImage ImageUtils::imageWithTintColor(const QImage &image, const std::optional<QColor> &color) {
    if (!color || image.isNull())
        return image.copy();
    QImage tinted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&tinted);
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(tinted.rect(), *color);
    painter.end();
    return tinted;
}
