#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

// One request of a WebDavClient and, once it has ended, the HTTP answer it got. Shared between the
// client and the callbacks; read it on the main thread.
class WebDavOperation {
public:
    WebDavOperation(QByteArray method, QUrl url) : m_method(std::move(method)), m_url(std::move(url)) {}

    QByteArray method() const { return m_method; }
    QUrl url() const { return m_url; }

    bool isFinished() const { return m_finished; }
    // Whether an HTTP answer arrived; there is none after a transport failure.
    bool hasResponse() const { return m_statusCode != 0; }
    // The HTTP status of the answer; 0 when none arrived.
    int statusCode() const { return m_statusCode; }
    QByteArray responseData() const { return m_responseData; }
    // A header field of the answer, matched ignoring case; empty when absent.
    QByteArray responseHeader(const QByteArray &name) const;

private:
    friend class WebDavClientPrivate;

    QByteArray m_method;
    QUrl m_url;
    bool m_finished = false;
    int m_statusCode = 0;
    QByteArray m_responseData;
    QList<QPair<QByteArray, QByteArray>> m_responseHeaders;
};
