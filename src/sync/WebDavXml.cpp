/*
 * Walks the direct children of a libxml2 node and compares names in one place, matches(), which
 * both lookups share. The returned pointers belong to the document tree and are valid only as long
 * as it is.
 */
#include "sync/WebDavXml.h"

#include <libxml/tree.h>
#include <strings.h>

bool WebDavXml::matches(const _xmlNode *node, const char *name, const char *prefix) {
    if (!node || node->type != XML_ELEMENT_NODE || !node->name)
        return false;
    if (strcasecmp(reinterpret_cast<const char *>(node->name), name) != 0)
        return false;
    if (!prefix)
        return true;
    // ns is null for an element without a namespace, and its prefix is null for a default
    // namespace; both count as no match.
    return node->ns && node->ns->prefix && strcasecmp(reinterpret_cast<const char *>(node->ns->prefix), prefix) == 0;
}

const _xmlNode *WebDavXml::firstChild(const _xmlNode *parent, const char *name, const char *prefix) {
    if (!parent)
        return nullptr;
    for (const xmlNode *child = parent->children; child; child = child->next) {
        if (matches(child, name, prefix))
            return child;
    }
    return nullptr;
}

QList<const _xmlNode *> WebDavXml::children(const _xmlNode *parent, const char *name, const char *prefix) {
    QList<const _xmlNode *> found;
    if (!parent)
        return found;
    for (const xmlNode *child = parent->children; child; child = child->next) {
        if (matches(child, name, prefix))
            found.append(child);
    }
    return found;
}

QString WebDavXml::text(const _xmlNode *node) {
    if (!node)
        return QString();
    // xmlNodeGetContent() returns a new buffer that the caller must free; fromUtf8() has copied
    // the text by then.
    xmlChar *content = xmlNodeGetContent(node);
    if (!content)
        return QStringLiteral("");
    QString result = QString::fromUtf8(reinterpret_cast<const char *>(content));
    xmlFree(content);
    return result;
}
