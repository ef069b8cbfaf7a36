#pragma once

#include <QByteArray>
#include <QString>

// Shared operations on byte buffers.
class DataUtils {
public:
    // Lower-case hexadecimal MD5 digest of all the bytes.
    static QString md5Hash(const QByteArray &data);
    // The bytes of RFC 4648 base32 text: "=" padding is dropped and characters outside the alphabet
    // are skipped; small letters count as capitals (secrets are often typed that way).
    static QByteArray dataWithBase32String(const QString &string);
};
