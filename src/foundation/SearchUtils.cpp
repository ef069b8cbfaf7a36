/*
 * Builds the drawing formats of a result line: one base range over the whole text, then at most
 * one marked range for each query word.
 */
#include "foundation/SearchUtils.h"

#include "foundation/ColorUtils.h"
#include "foundation/StringUtils.h"

#include <QTextCharFormat>

std::optional<SearchUtils::HighlightedText> SearchUtils::highlightString(const QString &text,
                                                                         const QString &searchQuery) {
    if (text.isEmpty())
        return std::nullopt;
    HighlightedText result{text, {}};
    QTextCharFormat plain;
    plain.setForeground(ColorUtils::darkTextColor());
    // The base range comes first so that the word marks appended later lie over it.
    result.formats << QTextLayout::FormatRange{0, int(text.size()), plain};
    QTextCharFormat marked;
    marked.setForeground(QColor(Qt::black));
    // The platform's system yellow.
    marked.setBackground(QColor(0xff, 0xcc, 0x00));
    for (const QString &word : searchWordsFromQuery(searchQuery)) {
        // The length comes from the range found, not from the word, since a match that ignores
        // diacritics may differ in length.
        const StringUtils::Range range = StringUtils::easyRangeOfString(text, word);
        if (range.isFound())
            result.formats << QTextLayout::FormatRange{int(range.location), int(range.length), marked};
    }
    return result;
}
