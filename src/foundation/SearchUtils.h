#pragma once

#include "foundation/StringUtils.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <optional>

// The two text rules of the search field: how a query splits into words, and how matches are
// marked in result lines.
class SearchUtils {
public:
    // A text with character formats over ranges of it, for a view to draw.
    struct HighlightedText {
        QString text;
        QList<QTextLayout::FormatRange> formats;
    };

    // Split at white space and line breaks, empty pieces dropped; case and order kept. Inline, so
    // that the card list's search does not link the highlighting's graphical library.
    static QStringList searchWordsFromQuery(const QString &query) {
        return StringUtils::componentsSeparatedByCharactersInSet(
            query, [](QChar c) { return c.isSpace() || c.category() == QChar::Separator_Line; }, true);
    }
    // The whole text in the control-text colour, then the first match of each word (ignoring case
    // and diacritics) black on yellow. None for an empty text.
    static std::optional<HighlightedText> highlightString(const QString &text, const QString &searchQuery);
};
