/*
 * Prints Qt strings, byte arrays and URLs in GoogleTest messages as quoted, escaped text. The
 * overloads turn their value into bytes and pass them to printQuoted, except for a null QString,
 * which is named as such so that a failure tells it from an empty one.
 */
#include "support/QtPrinters.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <ostream>

namespace {
// Bytes beyond this are counted, not shown: a failing comparison of a whole file stays readable.
constexpr qsizetype shownBytes = 256;

void printQuoted(const QByteArray &utf8, std::ostream *os) {
    *os << '"';
    for (const char c : utf8.first(std::min(utf8.size(), shownBytes))) {
        // Plain char may be signed: a UTF-8 byte above 0x7f would then be negative and be escaped
        // as a control character.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            *os << '\\' << c;
        else if (c == '\n')
            *os << "\\n";
        else if (c == '\t')
            *os << "\\t";
        else if (c == '\r')
            *os << "\\r";
        else if (byte < 0x20 || byte == 0x7f)
            *os << "\\x"
                << "0123456789abcdef"[byte >> 4] << "0123456789abcdef"[byte & 0xf];
        else
            *os << c;
    }
    *os << '"';
    // The count is of the whole value: 300 bytes print as the first 256, then "... (300 bytes)".
    if (utf8.size() > shownBytes)
        *os << "... (" << utf8.size() << " bytes)";
}
} // namespace

void PrintTo(const QString &value, std::ostream *os) {
    if (value.isNull()) {
        *os << "null QString";
        return;
    }
    printQuoted(value.toUtf8(), os);
}

void PrintTo(const QByteArray &value, std::ostream *os) {
    *os << "QByteArray ";
    printQuoted(value, os);
}

void PrintTo(const QUrl &value, std::ostream *os) {
    *os << "QUrl ";
    printQuoted(value.toString(QUrl::FullyEncoded).toUtf8(), os);
}
