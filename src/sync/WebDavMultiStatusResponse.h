#pragma once

#include <QString>
#include <QUrl>
#include <optional>

struct _xmlNode;

// One `response` element of a WebDAV multi-status answer. Dates and entity tags keep the exact text
// the server sent (quotes and a weak marker of an entity tag included): they serve as revisions and
// are only compared for equality. A text is absent when its element is absent and empty when the
// element has no content.
class WebDavMultiStatusResponse {
public:
    WebDavMultiStatusResponse() = default;

    // Reads one parsed `response` element. An element without a readable `href` still gives a record,
    // with an empty address, so that callers never mistake it for a missing file.
    static WebDavMultiStatusResponse fromResponseElement(const _xmlNode *element);

    // The `href` text read as an address; relative hrefs stay relative.
    QUrl url() const { return m_url; }
    QString href() const { return m_href; }
    // The number in the `status` element; 0 when it is absent or not a plain number (a status line).
    int statusCode() const { return m_statusCode; }
    QString httpVersion() const { return QStringLiteral("HTTP/1.1"); }

    bool isCollection() const { return m_collection; }
    quint64 contentLength() const { return m_contentLength; }
    std::optional<QString> creationDate() const { return m_creationDate; }
    std::optional<QString> lastModifiedDate() const { return m_lastModifiedDate; }
    std::optional<QString> eTag() const { return m_eTag; }

    void setUrl(const QUrl &url) { m_url = url; }
    void setHref(const QString &href) { m_href = href; }
    void setStatusCode(int statusCode) { m_statusCode = statusCode; }
    void setCollection(bool collection) { m_collection = collection; }
    void setContentLength(quint64 contentLength) { m_contentLength = contentLength; }
    void setCreationDate(const std::optional<QString> &text) { m_creationDate = text; }
    void setLastModifiedDate(const std::optional<QString> &text) { m_lastModifiedDate = text; }
    void setETag(const std::optional<QString> &text) { m_eTag = text; }

private:
    QUrl m_url;
    QString m_href;
    int m_statusCode = 0;
    bool m_collection = false;
    quint64 m_contentLength = 0;
    std::optional<QString> m_creationDate;
    std::optional<QString> m_lastModifiedDate;
    std::optional<QString> m_eTag;
};
