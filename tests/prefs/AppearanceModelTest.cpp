/*
 * Checks the lock screen's textures, the text colour suggested for each, and the storing of the
 * user's own picture. The model's functions are static and find the picture through the documents
 * directory, which the fixture points at a temporary folder before each test. A stored picture is
 * therefore a file in that folder, and tests do not see each other's.
 */
#include "shell/AppearanceModel.h"
#include "foundation/SettingsModel.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class AppearanceModelTest : public testing::Test {
protected:
    void SetUp() override { Paths::setDocumentsDirectory(m_dir.path()); }

    QString picture(int width, int height, const char *format = "PNG") {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        // The name depends only on the format, so each call with the same format overwrites the
        // previous picture.
        const QString path = m_dir.filePath(QStringLiteral("picture.%1").arg(QString::fromLatin1(format).toLower()));
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so
        // compiles only in a void function.
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    QTemporaryDir m_dir;
};
} // namespace

TEST_F(AppearanceModelTest, TexturesAndTheTextColourThatSuitsThem) {
    UserDefaults defaults(m_dir.filePath(QStringLiteral("settings.conf")));
    SettingsModel settings(defaults);
    ASSERT_EQ(AppearanceModel::textures().size(), 18);
    for (const QString &texture : AppearanceModel::textures())
        EXPECT_FALSE(QImage(AppearanceModel::texturePath(texture)).isNull()) << texture.toStdString();
    // The stored number counts from 0 and the file names from 1, so 17 means texture_18.jpg, the
    // last of the 18. Numbers outside 0 to 17 give the first texture.
    const struct {
        qint64 stored;
        const char *texture;
    } cases[] = {{0, "texture_1.jpg"}, {17, "texture_18.jpg"}, {25, "texture_1.jpg"}, {-3, "texture_1.jpg"}};
    for (const auto &c : cases) {
        settings.setLockScreenTexture(c.stored);
        EXPECT_EQ(AppearanceModel::lockScreenTexture(settings), QString::fromLatin1(c.texture)) << c.stored;
    }
    // Indexes 5 and 6 lie on either side of a change in the suggested text colour.
    EXPECT_EQ(AppearanceModel::suggestedLockScreenTextForTexture(5), 0);
    EXPECT_EQ(AppearanceModel::suggestedLockScreenTextForTexture(6), 1);
}

TEST_F(AppearanceModelTest, PictureIsStoredAsJpegScaledToFit) {
    // The longer side is limited to 1020 and the proportions are kept: 3000x1500 shrinks by 0.34
    // to 1020x510, and 900x2040 by half to 450x1020. 800x600 already fits and is not enlarged.
    const struct {
        int width, height;
        QSize stored;
    } cases[] = {{3000, 1500, {1020, 510}}, {800, 600, {800, 600}}, {900, 2040, {450, 1020}}};
    for (const auto &c : cases) {
        ASSERT_TRUE(AppearanceModel::setLockScreenImageFromFile(picture(c.width, c.height)));
        // The source is a PNG, so reading back "jpeg" shows that the picture was encoded anew and
        // not copied.
        QImageReader reader(AppearanceModel::lockScreenImageFile());
        EXPECT_EQ(reader.format(), "jpeg");
        EXPECT_EQ(reader.size(), c.stored) << c.width << "x" << c.height;
    }
    EXPECT_EQ(AppearanceModel::lockScreenImageFile(), m_dir.filePath(QStringLiteral("lock_screen.image")));
}

TEST_F(AppearanceModelTest, UnreadableFileLeavesTheStoredPicture) {
    ASSERT_TRUE(AppearanceModel::setLockScreenImageFromFile(picture(100, 50)));
    // The name promises a PNG but the content is text, so the failure has to come from decoding.
    QFile text(m_dir.filePath(QStringLiteral("notes.png")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    EXPECT_FALSE(AppearanceModel::setLockScreenImageFromFile(text.fileName()));
    EXPECT_FALSE(AppearanceModel::setLockScreenImageFromFile(m_dir.filePath(QStringLiteral("missing.png"))));
    EXPECT_EQ(AppearanceModel::lockScreenImage().size(), QSize(100, 50));
}
