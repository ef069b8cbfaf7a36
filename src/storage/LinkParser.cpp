/*
 * Turns one element into an icon link; an element without an href, or whose rel is not in rels(),
 * gives none.
 */
#include "storage/LinkParser.h"

#include <QRegularExpression>

std::optional<WebsiteIconLink> LinkParser::parseElement(const QString &element) {
    const auto rel = parseElement(element, QStringLiteral("rel"));
    const auto href = parseElement(element, QStringLiteral("href"));
    if (!href || !rel || !rels().contains(*rel))
        return std::nullopt;
    WebsiteIconLink link = WebsiteIconLink::linkWithType(*rel, *href);
    if (const auto sizes = parseElement(element, QStringLiteral("sizes"))) {
        static const QRegularExpression separators(QStringLiteral("[x, ]"));
        // Keeps the largest number found: "16x16 32x32" gives 32. A word such as "any" converts to
        // 0 and changes nothing.
        for (const QString &part : sizes->split(separators, Qt::SkipEmptyParts))
            link.size = std::max(link.size, part.toInt());
    }
    return link;
}
