#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

class SettingsModel;

// The lock screen's look, shared by the appearance pane and the lock screen: the built-in textures,
// the one that is chosen, the text colour that suits a texture, and the user's own picture, kept
// as a JPEG in the Documents folder.
class AppearanceModel {
public:
    // Settings "lock_screen_background".
    enum Background { NoBackground = 0, TextureBackground = 1, PictureBackground = 2 };

    static constexpr int maxPictureSide = 1020;
    static constexpr double pictureQuality = 0.8;

    // "texture_1.jpg" to "texture_18.jpg".
    static const QStringList &textures();
    // The resource path of a texture name.
    static QString texturePath(const QString &textureName);
    // The chosen texture; an index outside the list reads as the first texture.
    static QString lockScreenTexture(const SettingsModel &settings);
    // White text (1) over the darker textures from index 6 on, black (0) below.
    static int suggestedLockScreenTextForTexture(int index);

    // "lock_screen.image" in the Documents folder.
    static QString lockScreenImageFile();
    // Stores the picture scaled to fit within the maximum side, as JPEG. A file that is not a
    // readable picture changes nothing; false then, and when the write fails.
    static bool setLockScreenImageFromFile(const QString &path);
    // The stored picture; null when there is none.
    static QImage lockScreenImage();
};
