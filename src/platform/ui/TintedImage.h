#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QPainter;
class QRectF;

// The window's own pictures: monochrome SVGs under the resource folder "images", drawn in a colour
// at paint time (the colour covers every opaque pixel), sharp at any scale.
class TintedImage {
public:
    static QString pathForImage(const QString &name);
    static bool exists(const QString &name);
    static void draw(QPainter &painter, const QRectF &rect, const QString &name, const QColor &color);
    static void drawFile(QPainter &painter, const QRectF &rect, const QString &filePath, const QColor &color);
    static QPixmap pixmap(const QString &name, const QColor &color, int size, qreal devicePixelRatio = 1.0);
    // An icon for toolbars and menus in the palette's text colour (and its disabled colour).
    static QIcon icon(const QString &name);
};
