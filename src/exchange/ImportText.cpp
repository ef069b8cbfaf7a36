/*
 * Turns an export's bytes into text and back, and supplies the strict date reading and localized
 * field names the formats need. decode settles the encoding from a byte-order mark or else the
 * caller's choice, runs Qt's decoder over the remaining bytes, and hands the same bytes to
 * decodeMacRoman when a Unicode encoding turns out not to fit.
 */
#include "exchange/ImportText.h"

#include "platform/Strings.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Mac OS Roman, bytes 0x80 to 0xFF.
constexpr char16_t macRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7};

// Tells whether malformed input leads to the Mac OS Roman fallback. With Latin-1 or the system's
// encoding the decoder's own result is kept, even after an error.
bool isUnicode(QStringConverter::Encoding encoding) {
    return encoding != QStringConverter::Latin1 && encoding != QStringConverter::System;
}

} // namespace

QString ImportText::decode(const QByteArray &data, QStringConverter::Encoding encoding) {
    QByteArray bytes = data;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        encoding = QStringConverter::Utf8;
        // The mark is cut from the local copy, so it shows up neither in the decoded text nor in
        // the fallback's.
        bytes.remove(0, 3);
    } else if (bytes.startsWith("\xFF\xFE")) {
        encoding = QStringConverter::Utf16LE;
        bytes.remove(0, 2);
    } else if (bytes.startsWith("\xFE\xFF")) {
        encoding = QStringConverter::Utf16BE;
        bytes.remove(0, 2);
    }
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    // decode returns a lazy object, and the conversion runs when it is assigned to a QString.
    // Keeping it as auto would make hasError below answer before anything was decoded.
    QString text = decoder.decode(bytes);
    // An odd number of bytes is no UTF-16 text (a truncated or mistaken file).
    const bool oddUtf16 = (encoding == QStringConverter::Utf16LE || encoding == QStringConverter::Utf16BE ||
                           encoding == QStringConverter::Utf16) &&
                          bytes.size() % 2 != 0;
    if ((decoder.hasError() || oddUtf16) && isUnicode(encoding))
        return decodeMacRoman(bytes);
    return text;
}

QByteArray ImportText::encode(const QString &text, QStringConverter::Encoding encoding) {
    QStringEncoder encoder(encoding, QStringConverter::Flag::Stateless);
    // The conversion to QByteArray happens in this return, while the local encoder still exists.
    return encoder.encode(text);
}

QString ImportText::decodeMacRoman(const QByteArray &data) {
    QString text;
    text.reserve(data.size());
    for (const char byte : data) {
        // Plain char may be signed, which would make bytes from 0x80 negative and spoil both the
        // comparison and the index. As unsigned values, 0x80 takes entry 0 of the table and 0xFF
        // entry 127.
        const auto b = static_cast<unsigned char>(byte);
        text += b < 0x80 ? QChar(char16_t(b)) : QChar(macRomanHigh[b - 0x80]);
    }
    return text;
}

QDateTime ImportText::dateTimeFromIsoText(const QString &text) {
    // Seconds and a zone are required: the exports write both, and a text without a zone would
    // otherwise be read in the local zone.
    static const QRegularExpression pattern(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(Z|[+-]\\d{2}:?\\d{2})$"));
    // The pattern checks the shape only: month 13 passes it and is then turned into an invalid
    // date by fromString.
    if (!pattern.match(text).hasMatch())
        return QDateTime();
    return QDateTime::fromString(text, Qt::ISODate);
}

QString ImportText::databaseText(const char *key) {
    return Strings::localized(QLatin1String(key), Strings::databaseTable);
}
