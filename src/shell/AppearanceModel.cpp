/*
 * Turns the stored texture index into a resource name, and takes a user's picture through
 * decoding, shrinking and JPEG encoding into one file that lockScreenImage reads back. It holds no
 * state of its own: the choice lives in the settings and the picture on disk.
 */
#include "shell/AppearanceModel.h"

#include "foundation/ImageUtils.h"
#include "foundation/SettingsModel.h"
#include "platform/Paths.h"

#include <QImageReader>
#include <QSaveFile>

const QStringList &AppearanceModel::textures() {
    static const QStringList names = [] {
        QStringList list;
        for (int i = 1; i <= 18; ++i)
            list.append(QStringLiteral("texture_%1.jpg").arg(i));
        return list;
    }();
    return names;
}

QString AppearanceModel::texturePath(const QString &textureName) {
    return QStringLiteral(":/textures/") + textureName;
}

QString AppearanceModel::lockScreenTexture(const SettingsModel &settings) {
    const qint64 index = settings.lockScreenTexture();
    // The range is checked before the value is narrowed to int. With 18 names, 17 gives
    // texture_18.jpg, while 18 and -1 both give texture_1.jpg.
    return textures().at(index >= 0 && index < textures().size() ? int(index) : 0);
}

int AppearanceModel::suggestedLockScreenTextForTexture(int index) {
    return index >= 6 ? 1 : 0;
}

QString AppearanceModel::lockScreenImageFile() {
    return Paths::documentPath(QStringLiteral("lock_screen.image"));
}

bool AppearanceModel::setLockScreenImageFromFile(const QString &path) {
    QImageReader reader(path);
    // Must be set before read(), so that a rotated photo is turned upright and the size check sees
    // its final sides.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return false;
    // One side over the limit is enough: 1021 by 400 is scaled, 1020 by 1020 is kept as it is.
    if (image.width() > maxPictureSide || image.height() > maxPictureSide)
        image = ImageUtils::imageScaledToFitSize(image, QSize(maxPictureSide, maxPictureSide));
    const QByteArray bytes = ImageUtils::jpegData(image, pictureQuality);
    if (bytes.isEmpty())
        return false;
    // QSaveFile replaces the target at commit(), so an early return leaves the previous picture in
    // place.
    QSaveFile file(lockScreenImageFile());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

QImage AppearanceModel::lockScreenImage() {
    // The file is a JPEG whatever its extension says.
    return QImage(lockScreenImageFile(), "JPEG");
}
