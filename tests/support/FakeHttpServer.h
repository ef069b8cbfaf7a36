#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QUrl>
#include <functional>
#include <memory>

// A tiny HTTP/1.1 server on 127.0.0.1 for answers a real server will not give: canned statuses,
// odd or broken bodies, late answers, answers that never come and an untrusted certificate. One
// request per connection.
class FakeHttpServer {
public:
    struct Request {
        QByteArray method;
        QByteArray target;                    // the request target as sent, percent-encoding kept
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
        QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    };

    struct Response {
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        int delayMs = 0;          // answer this much later
        bool neverAnswer = false; // keep the connection open and silent
        // Announce a longer body than is sent, then close: a body that breaks off.
        bool truncate = false;
    };

    using Handler = std::function<Response(const Request &)>;

    enum class Transport {
        Plain,
        // TLS with a fresh self-signed certificate that no client trusts.
        UntrustedTls,
    };

    explicit FakeHttpServer(Transport transport = Transport::Plain);
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer &) = delete;
    FakeHttpServer &operator=(const FakeHttpServer &) = delete;

    QUrl baseUrl() const;
    // Answers every request; the default answers 404.
    void setHandler(Handler handler);
    // Answers the next requests in order, before the handler gets any.
    void enqueue(Response response);

    QList<Request> requests() const;
    // The most requests that were waiting for their answers at one time.
    int maxConcurrentRequests() const;

    static Response multiStatus(const QByteArray &xml, const QByteArray &contentType = "application/xml");

private:
    class Private;
    std::unique_ptr<Private> m_d;
    QString m_scheme;
};
