/*
 * Builds a readable name from a key in one pass over its characters, then strips the style's
 * prefix.
 */
#include "exchange/KeyNames.h"

namespace {

bool isAsciiUpper(QChar c) {
    return c >= u'A' && c <= u'Z';
}

QChar asciiUpper(QChar c) {
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - u'a' + u'A') : c;
}

} // namespace

QString KeyNames::nameFromKey(const QString &key, const Style &style) {
    QString name;
    name.reserve(key.size() + 8);
    for (qsizetype i = 0; i < key.size(); ++i) {
        QChar c = key.at(i);
        if (c == u'_' &&
            (style.underscores == Underscores::All || (style.underscores == Underscores::AfterFirst && i > 0)))
            c = u' ';
        // Compares with the last character written, which exists from i = 1 on. With
        // splitCamelCase, "userID" becomes "User ID": "I" follows "r", but "D" follows "I".
        if (i == 0)
            c = asciiUpper(c);
        else if (style.splitCamelCase && isAsciiUpper(c) && !isAsciiUpper(name.back()))
            name += u' ';
        name += c;
    }
    // Tested on the finished name, so the prefix must be spelled as converted.
    if (!style.droppedPrefix.isEmpty() && name.startsWith(style.droppedPrefix))
        name.remove(0, style.droppedPrefix.size());
    return name;
}
