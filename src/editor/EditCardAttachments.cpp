/*
 * Turns files picked by the user into bytes that can be stored with a card, and works out how tall
 * a stored picture is drawn. Pictures are decoded, reduced if needed, flattened onto white and
 * encoded as JPEG, and a failure at any stage gives no value. Other files go from readFile to
 * readDevice, which applies the size limit again to what was really read.
 */
#include "editor/EditCardAttachments.h"

#include "foundation/ImageUtils.h"
#include "platform/Strings.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <algorithm>

std::optional<QByteArray> EditCardAttachments::imageDataFromFile(const QString &path) {
    QImageReader reader(path);
    // Applies the orientation recorded in the file while reading, so the picture is upright before
    // it is measured and encoded again.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // A side of exactly 1080 passes unchanged, 1081 is scaled down, and small pictures are not
    // enlarged.
    if (image.width() > maxImageSide || image.height() > maxImageSide)
        image = ImageUtils::imageScaledToFitSize(image, QSize(maxImageSide, maxImageSide));
    if (image.isNull())
        return std::nullopt;
    if (image.hasAlphaChannel()) {
        // JPEG has no transparency: what was see-through shows white, not black.
        QImage opaque(image.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
        painter.end();
        image = opaque;
    }
    const QByteArray jpeg = ImageUtils::jpegData(image, jpegQuality);
    if (jpeg.isEmpty())
        return std::nullopt;
    return jpeg;
}

EditCardAttachments::FileResult EditCardAttachments::readFile(const QString &path) {
    const qint64 reported = QFileInfo(path).size();
    // A missing file reports size 0, so it is refused here with the size message rather than with
    // an open error.
    if (reported < 1 || reported > maxFileSize)
        return {{}, Strings::localized(QStringLiteral("attach_file_error"))};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, file.errorString()};
    return readDevice(file, reported);
}

EditCardAttachments::FileResult EditCardAttachments::readDevice(QIODevice &device, qint64 reportedSize) {
    const QString sizeError = Strings::localized(QStringLiteral("attach_file_error"));
    if (reportedSize < 1 || reportedSize > maxFileSize)
        return {{}, sizeError};
    // One byte beyond the limit tells a file that grew since its size was read.
    QByteArray data(maxFileSize + 1, Qt::Uninitialized);
    qint64 length = 0;
    // A read may return fewer bytes than asked for, so reading goes on until the device gives 0 or
    // the buffer of 153601 bytes is full.
    while (length < data.size()) {
        const qint64 count = device.read(data.data() + length, data.size() - length);
        if (count < 0)
            return {{}, device.errorString()};
        if (count == 0)
            break;
        length += count;
    }
    data.truncate(length);
    // A full buffer means at least one byte too many. A device that claimed a size but gave
    // nothing is refused too.
    if (data.size() < 1 || data.size() > maxFileSize)
        return {{}, sizeError};
    return {data, {}};
}

double EditCardAttachments::imageRowHeight(double width, const QByteArray &data) {
    constexpr double border = 6;
    const QImage image = QImage::fromData(data);
    if (image.isNull() || image.width() <= 0)
        return border;
    const double w = image.width(), h = image.height();
    // The smallest of three heights wins. At width 438, 400 remain for the picture: 800 × 600
    // would need 300 and is cut to 200, giving 206, while 100 × 50 keeps its own 50, giving 56.
    return std::min({(width - 35 - 3) * h / w, h, 200.0}) + border;
}
