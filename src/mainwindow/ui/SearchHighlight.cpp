/*
 * Builds the HTML by walking the match ranges from left to right, copying the text between them
 * and wrapping each accepted match in a coloured span. Text is cut by its original positions and
 * escaped piece by piece, because escaping first would shift the offsets.
 */
#include "mainwindow/ui/SearchHighlight.h"

#include "foundation/SearchUtils.h"

#include <QList>
#include <algorithm>

QString SearchHighlight::html(const QString &text, const QString &searchQuery) {
    const auto escape = [](const QString &part) {
        QString escaped = part.toHtmlEscaped();
        // Must follow the escaping, or the tag itself would be shown as text.
        escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        return escaped;
    };
    if (searchQuery.isEmpty())
        return escape(text);
    const std::optional<SearchUtils::HighlightedText> highlighted = SearchUtils::highlightString(text, searchQuery);
    if (!highlighted)
        return escape(text);
    // The first range covers the whole text; the marked ones follow.
    QList<QTextLayout::FormatRange> marks = highlighted->formats.mid(1);
    std::sort(marks.begin(), marks.end(), [](const auto &a, const auto &b) { return a.start < b.start; });
    QString html;
    int at = 0;
    for (const QTextLayout::FormatRange &range : marks) {
        // Overlaps are dropped: after a match at 2 of length 4, at is 6, so one starting at 4 is
        // skipped.
        if (range.start < at)
            continue;
        html += escape(text.mid(at, range.start - at));
        html += QStringLiteral("<span style=\"background-color:#ffd60a;color:#000000\">%1</span>")
                    .arg(escape(text.mid(range.start, range.length)));
        at = range.start + range.length;
    }
    html += escape(text.mid(at));
    return html;
}
