/*
 * Checks scaling, tinting and encoding on small images made in memory. Results are judged by size,
 * single pixels and the first bytes of the encoded data, so no image files are needed.
 */
#include "foundation/ImageUtils.h"

#include <QBuffer>
#include <QImageReader>
#include <gtest/gtest.h>

TEST(ImageUtils, ScaleToFitKeepsTheAspectRatio) {
    struct Case {
        QSize image, box, expected;
    };
    // Both sides are scaled by the smaller of the two ratios: 200x100 in 50x50 takes 0.25, not
    // 0.5, and gives 50x25. Small images are enlarged as well, so 10x10 in 50x20 becomes 20x20.
    const Case cases[] = {
        {{200, 100}, {50, 50}, {50, 25}},   {{100, 200}, {50, 50}, {25, 50}}, {{10, 10}, {50, 50}, {50, 50}},
        {{10, 10}, {50, 20}, {20, 20}},     {{3, 2}, {5, 5}, {5, 3}}, // 3.33 rounds down
        {{4, 3}, {6, 6}, {6, 5}},                                     // 4.5 rounds away from zero
        {{300, 100}, {100, 40}, {100, 33}},                           // wider than the box
    };
    for (const Case &c : cases) {
        QImage image(c.image, QImage::Format_ARGB32);
        // With one solid colour, smoothing cannot alter the pixel checked below.
        image.fill(Qt::red);
        const QImage scaled = ImageUtils::imageScaledToFitSize(image, c.box);
        EXPECT_EQ(scaled.size(), c.expected) << c.image.width() << "x" << c.image.height();
        EXPECT_EQ(scaled.pixelColor(0, 0), QColor(Qt::red));
    }
    // A null image or a box with a side of 0 gives a null image.
    EXPECT_TRUE(ImageUtils::imageScaledToFitSize(QImage(), QSize(10, 10)).isNull());
    EXPECT_TRUE(ImageUtils::imageScaledToFitSize(QImage(4, 4, QImage::Format_RGB32), QSize(0, 10)).isNull());
}

TEST(ImageUtils, TintReplacesColourWhereOpaqueAndKeepsTransparency) {
    // One opaque and one fully transparent pixel: the tint supplies the colour while the
    // transparency comes from the image. Without a tint the colours stay as they were.
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, QColor(10, 20, 30, 255));
    image.setPixelColor(1, 0, QColor(0, 0, 0, 0));
    const QImage tinted = ImageUtils::imageWithTintColor(image, QColor(Qt::blue));
    EXPECT_EQ(tinted.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(tinted.pixelColor(1, 0).alpha(), 0);
    const QImage copy = ImageUtils::imageWithTintColor(image, std::nullopt);
    EXPECT_EQ(copy.pixelColor(0, 0), QColor(10, 20, 30));
}

TEST(ImageUtils, PngAndJpegBytesDecodeBack) {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(QColor(200, 100, 50));
    const QByteArray png = ImageUtils::pngData(image);
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    // PNG is lossless, so the exact colour can be expected; JPEG is not, so only its size is
    // compared.
    EXPECT_EQ(QImage::fromData(png, "PNG").pixelColor(3, 3), QColor(200, 100, 50));
    const QByteArray jpeg = ImageUtils::jpegData(image, 0.9);
    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8"));
    EXPECT_EQ(QImage::fromData(jpeg, "JPEG").size(), QSize(8, 6));
    // Quality runs from 0.0 to 1.0, and the lower end has to give fewer bytes.
    EXPECT_LT(ImageUtils::jpegData(image, 0.0).size(), ImageUtils::jpegData(image, 1.0).size());
    EXPECT_TRUE(ImageUtils::pngData(QImage()).isEmpty());
}
