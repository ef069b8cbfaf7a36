/*
 * Checks how chosen files become stored attachments: pictures are scaled and re-encoded as JPEG,
 * other files pass a size gate, and custom icons are converted to PNG. The fixture writes sample
 * files into a temporary directory, and the tests hand their paths, or an in-memory device, to the
 * functions under test. Limits are tested with sizes on both sides of the boundary, so moving a
 * limit by a single byte or pixel makes a case fail.
 */
#include "editor/EditCardAttachments.h"
#include "tools/CustomIconImage.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class AttachmentsTest : public testing::Test {
protected:
    // The format argument decides the encoding, whatever the suffix of the name says. A repeated
    // name overwrites the earlier file, so a table of cases can share one name.
    QString writeImage(const QString &name, QSize size, const char *format) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    // The QFile closes as it goes out of scope, so the bytes are on disk before the caller opens
    // the path. A count of 0 still creates an empty file.
    QString writeBytes(const QString &name, qint64 count) {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(count, 'x'));
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(AttachmentsTest, PicturesAreStoredAsJpegWithinTheLimit) {
    struct Case {
        QSize source;
        QSize stored;
    };
    // The longer side is held to 1080 with the proportions kept: 2160x1080 is halved, 600x3000
    // shrinks by 0.36 to 216x1080, and 800x600 already fits and is not enlarged.
    for (const Case &c :
         {Case{{2160, 1080}, {1080, 540}}, Case{{800, 600}, {800, 600}}, Case{{600, 3000}, {216, 1080}}}) {
        const std::optional<QByteArray> data =
            EditCardAttachments::imageDataFromFile(writeImage(QStringLiteral("p.png"), c.source, "PNG"));
        ASSERT_TRUE(data) << c.source.width() << "x" << c.source.height();
        // FF D8 FF opens a JPEG stream. The sources are PNG, so even the picture that needs no
        // scaling has to be re-encoded.
        EXPECT_TRUE(data->startsWith("\xFF\xD8\xFF")) << "JPEG for " << c.source.width() << "x" << c.source.height();
        EXPECT_EQ(QImage::fromData(*data).size(), c.stored);
    }
    EXPECT_FALSE(EditCardAttachments::imageDataFromFile(writeBytes(QStringLiteral("not.png"), 40)));
    EXPECT_FALSE(EditCardAttachments::imageDataFromFile(m_dir.filePath(QStringLiteral("missing.png"))));
}

TEST_F(AttachmentsTest, FilesOutsideOneByteTo150KiBAreRefused) {
    struct Case {
        qint64 size;
        bool accepted;
    };
    // 153600 is 150 * 1024 and still fits; one byte more is refused, and so is an empty file.
    for (const Case &c : {Case{0, false}, Case{1, true}, Case{153600, true}, Case{153601, false}}) {
        const EditCardAttachments::FileResult result =
            EditCardAttachments::readFile(writeBytes(QStringLiteral("f"), c.size));
        EXPECT_EQ(result.isAccepted(), c.accepted) << c.size;
        EXPECT_EQ(result.data.size(), c.accepted ? c.size : 0);
    }
    EXPECT_FALSE(EditCardAttachments::readFile(m_dir.filePath(QStringLiteral("missing"))).isAccepted());
}

TEST_F(AttachmentsTest, TheLengthReadIsCheckedNotOnlyTheReportedSize) {
    // The file system said 100 bytes; the device holds more (it grew) or nothing (it shrank).
    for (const qint64 actual : {qint64(153601), qint64(400000), qint64(0)}) {
        // The QBuffer only points at this array, so the array is declared first and outlives it.
        QByteArray bytes(actual, 'y');
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        // The reported size of 100 would pass the limit, so the refusal has to come from counting
        // the bytes actually read.
        const EditCardAttachments::FileResult result = EditCardAttachments::readDevice(device, 100);
        EXPECT_FALSE(result.isAccepted()) << actual;
        EXPECT_TRUE(result.data.isEmpty());
    }
    // A wrong reported size is no reason to refuse: all 500 bytes are kept because they are within
    // the limit.
    QByteArray bytes(500, 'y');
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    EXPECT_EQ(EditCardAttachments::readDevice(device, 100).data.size(), 500);
    // A file that cannot be opened is refused with the system's reason.
    const QString locked = writeBytes(QStringLiteral("locked"), 10);
    QFile::setPermissions(locked, QFileDevice::WriteOwner);
    // An account such as root can read the file despite its permissions, so the refusal is checked
    // only where opening really fails.
    if (!QFile(locked).open(QIODevice::ReadOnly)) {
        const EditCardAttachments::FileResult result = EditCardAttachments::readFile(locked);
        EXPECT_FALSE(result.isAccepted());
        EXPECT_FALSE(result.error.isEmpty());
    }
}

TEST_F(AttachmentsTest, ImageRowHeightFollowsTheTableWidth) {
    auto png = [](QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    };
    // Each height includes 6 beyond the picture: 200 + 6 for the large one, 100 + 6 for the one
    // shown at its own height, and just 6 for data that does not decode.
    EXPECT_DOUBLE_EQ(EditCardAttachments::imageRowHeight(538, png({1000, 500})), 206);
    EXPECT_DOUBLE_EQ(EditCardAttachments::imageRowHeight(538, png({200, 100})), 106);
    EXPECT_DOUBLE_EQ(EditCardAttachments::imageRowHeight(538, QByteArray("junk")), 6);
}

TEST_F(AttachmentsTest, CustomIconsUpTo256AreKeptAsPng) {
    struct Case {
        QSize size;
        CustomIconImage::Status status;
    };
    // Width and height are checked separately, so one side of 257 is enough to refuse. Unlike
    // pictures, an icon that is too large is turned down, not scaled.
    for (const Case &c :
         {Case{{256, 256}, CustomIconImage::Status::Accepted}, Case{{16, 16}, CustomIconImage::Status::Accepted},
          Case{{257, 256}, CustomIconImage::Status::TooLarge}, Case{{256, 257}, CustomIconImage::Status::TooLarge},
          Case{{1000, 1000}, CustomIconImage::Status::TooLarge}}) {
        const CustomIconImage::Result result =
            CustomIconImage::fromFile(writeImage(QStringLiteral("icon.jpg"), c.size, "JPEG"));
        EXPECT_EQ(result.status, c.status) << c.size.width() << "x" << c.size.height();
        if (c.status == CustomIconImage::Status::Accepted) {
            EXPECT_TRUE(result.png.startsWith("\x89PNG")) << "PNG whatever the file's format";
            EXPECT_EQ(QImage::fromData(result.png).size(), c.size);
        } else {
            EXPECT_TRUE(result.png.isEmpty());
        }
    }
    EXPECT_EQ(CustomIconImage::fromFile(writeBytes(QStringLiteral("x.png"), 30)).status,
              CustomIconImage::Status::NotAnImage);
}

} // namespace
