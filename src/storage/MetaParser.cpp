/*
 * Reads an icon link from one element by trying the tags() pairs in order; a match without
 * "content" moves on to the next pair.
 */
#include "storage/MetaParser.h"

std::optional<WebsiteIconLink> MetaParser::parseElement(const QString &element) {
    for (const auto &[attribute, value] : tags()) {
        if (parseElement(element, attribute) != value)
            continue;
        if (const auto content = parseElement(element, QStringLiteral("content")))
            return WebsiteIconLink::linkWithType(value, *content);
    }
    return std::nullopt;
}
