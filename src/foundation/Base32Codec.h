#pragma once

#include <QByteArray>
#include <QString>

// RFC 4648 base32 as one-time-password secrets are written: lenient on input, strict on output.
class Base32Codec {
public:
    // Decodes the text: every "=" is dropped wherever it stands and characters outside the alphabet
    // (either case) are skipped; a trailing partial group yields the bytes it fully covers. Text that
    // is not ASCII, or holds no base32 character, gives empty data. Never fails.
    static QByteArray dataFromBase32String(const QString &text);

    // Upper-case base32 with "=" padding to a multiple of 8 characters.
    static QString base32StringFromData(const QByteArray &data);
};
