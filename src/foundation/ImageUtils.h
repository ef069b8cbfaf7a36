#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <optional>

// Image conversions for card pictures and icons.
class ImageUtils {
public:
    static QByteArray pngData(const QImage &image);
    // quality from 0.0 (smallest) to 1.0 (best).
    static QByteArray jpegData(const QImage &image, double quality);
    // A new image that fits the box with the aspect ratio kept; small images are scaled up too.
    // Rounds the free side to the nearest pixel, halves away from zero. A null image for an empty
    // image or box.
    static QImage imageScaledToFitSize(const QImage &image, const QSize &size);
    // The image with the colour painted over its opaque parts; its transparency stays. Without a
    // colour, a plain copy.
    static QImage imageWithTintColor(const QImage &image, const std::optional<QColor> &color);
};
