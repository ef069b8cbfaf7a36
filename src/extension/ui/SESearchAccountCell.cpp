#include "extension/ui/SESearchAccountCell.h"

#include "foundation/SearchUtils.h"

QList<QTextLayout::FormatRange> SESearchAccountCell::highlights(const QString &text) const {
    if (m_query.isEmpty())
        return {};
    std::optional<SearchUtils::HighlightedText> marked = SearchUtils::highlightString(text, m_query);
    if (!marked)
        return {};
    // The first range colours the whole text; the row draws it in its own (selection-aware) colour.
    marked->formats.removeFirst();
    return marked->formats;
}
