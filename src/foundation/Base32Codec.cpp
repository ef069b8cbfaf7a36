/*
 * Converts between bytes and base32 in groups of 40 bits, five bytes to eight characters,
 * collected in a 64-bit buffer with the first byte or character highest.
 */
#include "foundation/Base32Codec.h"

namespace {
const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

int valueOf(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a';
    if (c >= '2' && c <= '7')
        return c - '2' + 26;
    return -1;
}

// Whole bytes carried by a final group of 1 to 7 values (a lone value still yields one byte).
constexpr int tailBytes[8] = {0, 1, 1, 1, 2, 3, 3, 4};
} // namespace

QByteArray Base32Codec::dataFromBase32String(const QString &text) {
    QByteArray result;
    // This check comes before decoding because the char cast below keeps only the low byte: U+0141
    // would otherwise pass as "A".
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return result;
    }
    result.reserve(text.size() * 5 / 8 + 1);
    quint64 buffer = 0;
    int count = 0;
    for (const QChar c : text) {
        const int value = valueOf(char(c.unicode()));
        if (value < 0)
            continue;
        buffer = (buffer << 5) | quint64(value);
        if (++count == 8) {
            for (int shift = 32; shift >= 0; shift -= 8)
                result.append(char((buffer >> shift) & 0xff));
            buffer = 0;
            count = 0;
        }
    }
    // Moves a partial group to the top of the 40 bits, so bytes come out from bit 32 down as in a
    // full one. "MY" is 12 and 24, giving 408; shifted left by 30 and then right by 32 it yields
    // 102, the letter "f".
    if (count > 0) {
        buffer <<= 5 * (8 - count);
        for (int i = 0; i < tailBytes[count]; ++i)
            result.append(char((buffer >> (32 - 8 * i)) & 0xff));
    }
    return result;
}

QString Base32Codec::base32StringFromData(const QByteArray &data) {
    QString result;
    result.reserve((data.size() + 4) / 5 * 8);
    for (qsizetype start = 0; start < data.size(); start += 5) {
        const qsizetype length = std::min<qsizetype>(5, data.size() - start);
        quint64 buffer = 0;
        for (qsizetype i = 0; i < 5; ++i)
            buffer = (buffer << 8) | (i < length ? quint8(data.at(start + i)) : 0);
        // Rounds up to cover the last bits: one byte needs two characters and six "=", four bytes
        // need seven and one.
        const int characters = int((length * 8 + 4) / 5);
        for (int i = 0; i < 8; ++i)
            result.append(i < characters ? QLatin1Char(alphabet[(buffer >> (35 - 5 * i)) & 0x1f]) : QLatin1Char('='));
    }
    return result;
}
