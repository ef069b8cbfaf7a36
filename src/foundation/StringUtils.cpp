/*
 * Parses, cleans, searches, splits and hashes strings, keeping no state between calls. Loose
 * search folds both strings into comparable copies, then carries a match in the folded copy back
 * to the original through an index map, because folding can change the length. The index searches
 * settle empty and out-of-range arguments before asking Qt, and turn its -1 into notFound.
 */
#include "foundation/StringUtils.h"

#include "platform/Crypto.h"

namespace {
// Stops at the first unit that is not an ASCII digit, so "12a" gives 12 and "-" gives 0. The
// limits come from the caller, which lets one loop serve both integer widths.
qint64 leadingInteger(QStringView text, qint64 minimum, qint64 maximum) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Accumulate towards the sign's side so the smallest value fits without overflow.
    qint64 value = 0;
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const int digit = text[i].unicode() - u'0';
        if (negative) {
            // Tests before multiplying, so the step itself cannot overflow. With the 32-bit
            // minimum and value -214748364, a digit 8 still fits and gives -2147483648, while a
            // digit 9 raises the bound to -214748363 and returns the minimum.
            if (value < (minimum + digit) / 10)
                return minimum;
            value = value * 10 - digit;
        } else {
            if (value > (maximum - digit) / 10)
                return maximum;
            value = value * 10 + digit;
        }
    }
    return value;
}
} // namespace

// The result is already clamped to the 32-bit limits, so the cast loses nothing.
qint32 StringUtils::intValue(QStringView text) {
    return qint32(leadingInteger(text, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

qint64 StringUtils::integerValue(QStringView text) {
    return leadingInteger(text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
}

bool StringUtils::isLegalChar(char16_t unit) {
    return unit == 0x9 || unit == 0xA || unit == 0xD || (unit >= 0x20 && unit <= 0xD7FF) ||
           (unit >= 0xE000 && unit <= 0xFFFD);
}

QString StringUtils::sanitizedString(const QString &string) {
    const qsizetype n = string.size();
    const QChar *units = string.constData();
    QString result; // stays null until the first replacement
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t unit = units[i].unicode();
        if (isLegalChar(unit))
            continue;
        // Neither half of a pair passes isLegalChar(), so pairs are recognised here and stepped
        // over together.
        if (QChar::isHighSurrogate(unit) && i + 1 < n && QChar::isLowSurrogate(units[i + 1].unicode())) {
            ++i;
            continue;
        }
        if (result.isNull())
            result = string;
        // One unit replaces one unit, so i stays valid in both the copy and the source.
        result[i] = u' ';
    }
    return result.isNull() ? string : result;
}

// Works one source character at a time so that the map can name its origin. A precomposed "é"
// becomes "e" with one map entry, a Hangul syllable becomes several units sharing one index, and a
// lone combining mark leaves neither text nor entry.
QString StringUtils::easyFolded(const QString &string, std::vector<qsizetype> *map) {
    QString folded;
    folded.reserve(string.size());
    if (map) {
        map->clear();
        map->reserve(size_t(string.size()));
    }
    const qsizetype n = string.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = string[i];
        if (c.unicode() < 0x80) {
            folded += c.toLower();
            if (map)
                map->push_back(i);
            continue;
        }
        const qsizetype length = c.isHighSurrogate() && i + 1 < n && string[i + 1].isLowSurrogate() ? 2 : 1;
        // Canonical decomposition splits a letter from its accents; the marks are then dropped.
        const QString decomposed = string.mid(i, length).normalized(QString::NormalizationForm_D);
        for (qsizetype j = 0; j < decomposed.size(); ++j) {
            const char32_t code = decomposed[j].isHighSurrogate() && j + 1 < decomposed.size()
                                      ? QChar::surrogateToUcs4(decomposed[j], decomposed[j + 1])
                                      : decomposed[j].unicode();
            const qsizetype codeLength = code > 0xFFFF ? 2 : 1;
            if (!QChar::isMark(code)) {
                const QString part = decomposed.mid(j, codeLength).toCaseFolded();
                folded += part;
                // The folded part may be longer than the character it came from; an entry for each
                // of its units keeps the map as long as the result.
                if (map)
                    map->insert(map->end(), size_t(part.size()), i);
            }
            j += codeLength - 1;
        }
        i += length - 1;
    }
    return folded;
}

// A search made only of combining marks folds to nothing and counts as not found. The range
// returned refers to the original string, not the folded one.
StringUtils::Range StringUtils::easyRangeOfString(const QString &string, const QString &search) {
    if (search.isEmpty() || string.isEmpty())
        return Range();
    const QString needle = easyFolded(search);
    if (needle.isEmpty())
        return Range();
    std::vector<qsizetype> map;
    const QString haystack = easyFolded(string, &map);
    const qsizetype found = haystack.indexOf(needle);
    if (found < 0)
        return Range();
    const qsizetype start = map[size_t(found)];
    // Maps the last matched unit rather than adding the needle's length. For "Cafe" followed by a
    // combining acute, searching "cafe" ends at 4 here, and the loop below extends it to 5 to
    // cover the accent.
    qsizetype end = map[size_t(found + needle.size() - 1)] + 1;
    // Take in the whole source character: its low surrogate and any marks that were folded away.
    while (end < string.size() && (string[end].isLowSurrogate() || string[end].isMark()))
        ++end;
    return Range{start, end - start};
}

namespace {
bool isAscii(const QString &string) {
    for (QChar c : string) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}
} // namespace

// An empty search takes the slower path, which answers false; Qt's contains() would answer true.
bool StringUtils::easyContainsString(const QString &string, const QString &search) {
    // Plain ASCII folds to its lower case alone: no need to build the folded copies.
    if (!search.isEmpty() && isAscii(string) && isAscii(search))
        return string.contains(search, Qt::CaseInsensitive);
    return easyRangeOfString(string, search).isFound();
}

bool StringUtils::containsString(const QString &string, const QString &search) {
    return string.contains(search);
}

// Qt counts a negative start from the end and finds an empty string at once, so both are ruled out
// first.
qsizetype StringUtils::indexOfString(const QString &string, const QString &search, qsizetype startIndex) {
    if (startIndex < 0 || startIndex >= string.size() || search.isEmpty())
        return notFound;
    const qsizetype index = string.indexOf(search, startIndex);
    return index < 0 ? notFound : index;
}

qsizetype StringUtils::lastIndexOf(const QString &string, const QString &search) {
    if (search.isEmpty())
        return notFound;
    const qsizetype index = string.lastIndexOf(search);
    return index < 0 ? notFound : index;
}

// An empty separator leaves the string whole, where Qt would split it between characters.
QStringList StringUtils::componentsSeparatedByString(const QString &string, const QString &separator,
                                                     bool removeEmpty) {
    if (separator.isEmpty())
        return removeEmpty && string.isEmpty() ? QStringList() : QStringList{string};
    return string.split(separator, removeEmpty ? Qt::SkipEmptyParts : Qt::KeepEmptyParts);
}

QStringList StringUtils::componentsSeparatedByCharactersInSet(const QString &string,
                                                              const std::function<bool(QChar)> &isSeparator,
                                                              bool removeEmpty) {
    QStringList parts;
    qsizetype start = 0;
    // Runs one step past the last unit to close the final part; the end test comes first, so the
    // predicate never sees that position. "a;b;" split at ";" gives "a", "b" and, unless empties
    // are removed, "".
    for (qsizetype i = 0; i <= string.size(); ++i) {
        if (i == string.size() || isSeparator(string[i])) {
            if (!removeEmpty || i > start)
                parts.append(string.mid(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// A string that starts with a terminator gives an empty line, not nullopt. "ab\r\ncd" stops at the
// carriage return and gives "ab".
std::optional<QString> StringUtils::firstLine(const QString &string) {
    if (string.isEmpty())
        return std::nullopt;
    for (qsizetype i = 0; i < string.size(); ++i) {
        const char16_t c = string[i].unicode();
        // Line feed, vertical tab, form feed, carriage return, next line, line and paragraph separators.
        if ((c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029)
            return string.left(i);
    }
    return string;
}

namespace {
// In UTF-8 only U+0000 produces a zero byte, so the cut cannot split a character. Strings that
// differ only after that point get the same digest.
QByteArray untilZero(const QString &string) {
    QByteArray bytes = string.toUtf8();
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return bytes;
}
} // namespace

QString StringUtils::md5Hash(const QString &string) {
    return QString::fromLatin1(Crypto::md5(untilZero(string)).toHex());
}

QString StringUtils::sha1Hash(const QString &string) {
    return QString::fromLatin1(Crypto::sha1(untilZero(string)).toHex());
}
