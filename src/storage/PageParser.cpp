/*
 * Cuts each opening tag of one element name out of the page text by string search and hands it to
 * the subclass's parser, appending the links that come back in page order.
 */
#include "storage/PageParser.h"

void PageParser::parsePageSource(const QString &source, QList<WebsiteIconLink> &links) {
    const QString name = tagName();
    // An empty name would shrink the search text to "<", which matches every tag.
    if (name.isEmpty())
        return;
    const QString open = QLatin1Char('<') + name;
    qsizetype from = 0;
    while (true) {
        const qsizetype start = source.indexOf(open, from, Qt::CaseSensitive);
        if (start < 0)
            return;
        const qsizetype end = source.indexOf(QLatin1Char('>'), start);
        if (end < 0)
            return;
        if (auto link = parseElement(source.mid(start, end - start + 1)))
            links.append(*link);
        from = end;
    }
}

std::optional<QString> PageParser::parseElement(const QString &element, const QString &attribute) {
    const qsizetype at = element.indexOf(attribute + QStringLiteral("=\""), 0, Qt::CaseSensitive);
    if (at < 0)
        return std::nullopt;
    // The 2 skips the equals sign and opening quote: for href="a" found at 0, start is 6 and end
    // is 7.
    const qsizetype start = at + attribute.size() + 2;
    const qsizetype end = element.indexOf(QLatin1Char('"'), start);
    if (end < 0 || end == start)
        return std::nullopt;
    return element.mid(start, end - start);
}

std::optional<WebsiteIconLink> PageParser::parseElement(const QString &) {
    return std::nullopt;
}
