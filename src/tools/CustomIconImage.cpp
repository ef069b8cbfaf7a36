/*
 * Checks a picture's size and encodes it as PNG; fromFile() reads the size ahead of decoding and
 * leaves the rest to fromImage().
 */
#include "tools/CustomIconImage.h"

#include "foundation/ImageUtils.h"

#include <QImage>
#include <QImageReader>

CustomIconImage::Result CustomIconImage::fromFile(const QString &path) {
    QImageReader reader(path);
    // The size check comes first, so a huge picture is never decoded.
    const QSize size = reader.size();
    // Some formats do not tell their size before decoding; those pass here and are measured in
    // fromImage(). A side of 256 passes, 257 does not.
    if (size.isValid() && (size.width() > maxSize || size.height() > maxSize))
        return {Status::TooLarge, {}};
    return fromImage(reader.read());
}

CustomIconImage::Result CustomIconImage::fromImage(const QImage &image) {
    if (image.isNull())
        return {Status::NotAnImage, {}};
    if (image.width() > maxSize || image.height() > maxSize)
        return {Status::TooLarge, {}};
    QByteArray png = ImageUtils::pngData(image);
    if (png.isEmpty())
        return {Status::NotAnImage, {}};
    return {Status::Accepted, png};
}
