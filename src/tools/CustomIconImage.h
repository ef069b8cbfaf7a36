#pragma once

#include <QByteArray>
#include <QString>

class QImage;

// Turns a picture the user chose into a card's custom icon: PNG bytes of a picture no larger than
// 256 in either direction. Larger pictures are refused rather than scaled, so the user sees the
// icon exactly as drawn.
class CustomIconImage {
public:
    static constexpr int maxSize = 256;

    enum class Status { Accepted, NotAnImage, TooLarge };
    struct Result {
        Status status = Status::NotAnImage;
        QByteArray png;
    };

    static Result fromFile(const QString &path);
    static Result fromImage(const QImage &image);
};
