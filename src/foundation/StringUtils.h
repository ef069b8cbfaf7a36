#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <limits>
#include <optional>

// Shared string operations. Lengths, indices and ranges count UTF-16 code units.
class StringUtils {
public:
    // Answered for "not found", as the largest index.
    static constexpr qsizetype notFound = std::numeric_limits<qsizetype>::max();

    struct Range {
        qsizetype location = notFound;
        qsizetype length = 0;
        bool isFound() const { return location != notFound; }
        bool operator==(const Range &) const = default;
    };

    // The string with every unit that XML 1.0 cannot carry replaced by one space (a surrogate pair
    // stays, a lone surrogate does not); the same string when nothing needs replacing.
    static QString sanitizedString(const QString &string);
    // Tab, line feed, carriage return, U+0020..U+D7FF and U+E000..U+FFFD.
    static bool isLegalChar(char16_t unit);

    // First occurrence ignoring letter case and diacritics.
    static Range easyRangeOfString(const QString &string, const QString &search);
    static bool easyContainsString(const QString &string, const QString &search);
    // Plain (case- and diacritic-sensitive) occurrence.
    static bool containsString(const QString &string, const QString &search);
    // First plain occurrence at or after the start; not found for a start not below the length or
    // an empty search string.
    static qsizetype indexOfString(const QString &string, const QString &search, qsizetype startIndex);
    // Last plain occurrence, or not found.
    static qsizetype lastIndexOf(const QString &string, const QString &search);

    static QStringList componentsSeparatedByString(const QString &string, const QString &separator, bool removeEmpty);
    static QStringList componentsSeparatedByCharactersInSet(const QString &string,
                                                            const std::function<bool(QChar)> &isSeparator,
                                                            bool removeEmpty);

    // The integer the text begins with, read as the platform reads one: leading white space
    // skipped, an optional sign, then decimal digits up to the first other character. A value
    // beyond the type's range reads as its largest or smallest value; no digits read 0.
    static qint32 intValue(QStringView text);
    static qint64 integerValue(QStringView text);

    // The text before the first line terminator; the whole string when there is none; nothing for
    // the empty string.
    static std::optional<QString> firstLine(const QString &string);

    // Lower-case hexadecimal digests of the UTF-8 bytes, up to the first zero byte.
    static QString md5Hash(const QString &string);
    static QString sha1Hash(const QString &string);

    // The string folded for loose comparison: case folded, diacritics removed. The map, when asked
    // for, gives for each unit of the result the index of the unit of the string it came from.
    static QString easyFolded(const QString &string, std::vector<qsizetype> *map = nullptr);
};
