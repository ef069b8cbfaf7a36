#pragma once

#include "storage/WebsiteIconLink.h"

#include <QList>
#include <QString>
#include <optional>

// A plain-text, case-sensitive scan of one element name in a page; pages are never parsed as HTML.
// Subclasses name the element and turn its text into a link.
class PageParser {
public:
    virtual ~PageParser() = default;

    virtual void parsePageSource(const QString &source, QList<WebsiteIconLink> &links);
    // The double-quoted value of the attribute; none when absent, unclosed or empty.
    static std::optional<QString> parseElement(const QString &element, const QString &attribute);
    virtual QString tagName() const { return QString(); }
    virtual std::optional<WebsiteIconLink> parseElement(const QString &element);
};
