#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class QIODevice;

// Reading the pictures and files a user attaches to a card from disk. Pictures are kept as JPEG
// within 1080 × 1080; files from 1 byte to 150 KiB, checked on the bytes actually read, since the
// size the file system reports can change or lie (a growing file, a device).
class EditCardAttachments {
public:
    static constexpr int maxImageSide = 1080;
    static constexpr double jpegQuality = 0.8;
    static constexpr qint64 maxFileSize = 153600;

    // The JPEG bytes to store for a picture file; none when it is no picture or cannot be encoded.
    static std::optional<QByteArray> imageDataFromFile(const QString &path);

    struct FileResult {
        QByteArray data;
        // The text to show when the file is refused; empty when it was read.
        QString error;
        bool isAccepted() const { return error.isEmpty(); }
    };
    static FileResult readFile(const QString &path);
    // The bytes of an open device whose size was reported as given.
    static FileResult readDevice(QIODevice &device, qint64 reportedSize);

    // The height of a picture's row in a table of that width: the picture scaled to the width less
    // the row's margins, at most its own height and 200, plus the border; 6 for undecodable bytes.
    static double imageRowHeight(double width, const QByteArray &data);
};
