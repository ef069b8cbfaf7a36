#include "DataUtils.h"

#include "Crypto.h"

QString DataUtils::md5Hash(const QByteArray &data) {
    return QString::fromLatin1(Crypto::md5(data).toHex());
}

QByteArray DataUtils::dataWithBase32String(const QString &string) {
    QByteArray bytes;
    bytes.reserve(string.size() * 5 / 8 + 1);
    quint32 buffer = 0;
    int bits = 0;
    for (const QChar c : string) {
        const char16_t u = c.unicode();
        int value;
        if (u >= u'A' && u <= u'Z')
            value = u - u'A';
        else if (u >= u'a' && u <= u'z')
            value = u - u'a';
        else if (u >= u'2' && u <= u'7')
            value = 26 + (u - u'2');
        else
            continue;
        buffer = (buffer << 5) | quint32(value);
        bits += 5;
        if (bits >= 8) {
            bits -= 8;
            bytes.append(char((buffer >> bits) & 0xFF));
        }
    }
    return bytes;
}
