/*
 * Picks a page's icon links by their rel attribute: LinkParser does the parsing and asks the
 * virtual rels(), and the subclasses differ only in the list they return.
 */
#pragma once

#include "storage/PageParser.h"

#include <QStringList>

// "link" elements whose "rel" is one of rels().
class LinkParser : public PageParser {
public:
    using PageParser::parseElement;
    QString tagName() const override { return QStringLiteral("link"); }
    std::optional<WebsiteIconLink> parseElement(const QString &element) override;
    virtual QStringList rels() const { return {}; }
};

class TouchIconParser : public LinkParser {
public:
    QStringList rels() const override {
        return {QStringLiteral("apple-touch-icon-precomposed"), QStringLiteral("apple-touch-icon")};
    }
};

// The rel value is compared whole, so "shortcut icon" needs its own entry beside "icon".
class FavIconParser : public LinkParser {
public:
    QStringList rels() const override {
        return {QStringLiteral("image_src"), QStringLiteral("shortcut icon"), QStringLiteral("icon")};
    }
};
