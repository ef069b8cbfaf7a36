/*
 * Turns one parsed response element into a record of address, status and file properties. The
 * address and status are read first, then the properties under propstat and prop; whatever is
 * absent or unreadable leaves its default, so reading never fails.
 */
#include "sync/WebDavMultiStatusResponse.h"

#include "sync/WebDavXml.h"

#include <libxml/tree.h>

namespace {

// Live properties come with the prefix "D" from most servers and "lp1" from Apache's mod_dav.
const xmlNode *liveProperty(const xmlNode *prop, const char *name) {
    // The "D" element wins when both prefixes are present.
    const xmlNode *found = WebDavXml::firstChild(prop, name, "D");
    return found ? found : WebDavXml::firstChild(prop, name, "lp1");
}

std::optional<QString> liveText(const xmlNode *prop, const char *name) {
    const xmlNode *found = liveProperty(prop, name);
    if (!found)
        return std::nullopt;
    return WebDavXml::text(found);
}

} // namespace

WebDavMultiStatusResponse WebDavMultiStatusResponse::fromResponseElement(const _xmlNode *element) {
    WebDavMultiStatusResponse record;
    if (const xmlNode *href = WebDavXml::firstChild(element, "href", "D")) {
        record.m_href = WebDavXml::text(href).trimmed();
        // An address that strict parsing rejects becomes an empty URL, while the href text is
        // kept.
        record.m_url = QUrl(record.m_href, QUrl::StrictMode);
        if (!record.m_url.isValid())
            record.m_url = QUrl();
    }
    if (const xmlNode *status = WebDavXml::firstChild(element, "status", "D")) {
        bool ok = false;
        const int code = WebDavXml::text(status).trimmed().toInt(&ok);
        // The whole text must be a number: "200" gives 200, "HTTP/1.1 200 OK" gives 0.
        record.m_statusCode = ok ? code : 0;
    }

    const xmlNode *prop = WebDavXml::firstChild(WebDavXml::firstChild(element, "propstat"), "prop");
    if (!prop)
        return record;

    for (const xmlNode *resourceType : WebDavXml::children(prop, "resourcetype")) {
        if (WebDavXml::firstChild(resourceType, "collection")) {
            record.m_collection = true;
            break;
        }
    }
    if (const xmlNode *length = liveProperty(prop, "getcontentlength")) {
        bool ok = false;
        // An unreadable length becomes 0, the same as an absent one, so 0 does not prove an empty
        // file.
        const quint64 value = WebDavXml::text(length).trimmed().toULongLong(&ok);
        record.m_contentLength = ok ? value : 0;
    }
    // These texts are not trimmed, unlike the href and the numbers, because they serve as
    // revisions.
    record.m_creationDate = liveText(prop, "creationdate");
    record.m_lastModifiedDate = liveText(prop, "getlastmodified");
    record.m_eTag = liveText(prop, "getetag");
    return record;
}
