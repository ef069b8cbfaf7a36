#pragma once

#include <QList>
#include <QString>

struct _xmlNode;

// Element lookup over a libxml2 tree as multi-status answers need it. A name matches an element's
// local name ignoring case; a prefix, when given, must equal the element's namespace prefix ignoring
// case. The namespace name behind a prefix is not compared, and an element without prefix never
// matches a given prefix.
class WebDavXml {
public:
    static bool matches(const _xmlNode *node, const char *name, const char *prefix = nullptr);
    // The first matching direct child element, in document order; null when there is none.
    static const _xmlNode *firstChild(const _xmlNode *parent, const char *name, const char *prefix = nullptr);
    static QList<const _xmlNode *> children(const _xmlNode *parent, const char *name, const char *prefix = nullptr);
    // All text inside the element; empty for an element without content.
    static QString text(const _xmlNode *node);
};
