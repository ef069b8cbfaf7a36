#pragma once

#include "autofill/MGHTTPRequest.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

class QIODevice;
class QTcpServer;

// A minimal HTTP/1.1 server on the IPv4 loopback, one request per connection, on the main thread.
// It reads each connection until its request is complete, hands the request to the responder and
// writes what the responder returns, then closes the connection.
//
// Outside input is bounded: a header block over maxHeaderBytes, a request over maxRequestBytes,
// a "Transfer-Encoding", a malformed request line, "Content-Length" fields that disagree, a "Host"
// outside the allowed hosts or any "Origin" but a browser add-on's ("null" included) get 400 and
// the connection is closed. A
// connection that has not completed its request within the time-out is dropped, and past
// maxConnections the oldest unanswered connection makes room for the newest, so idle or slow
// clients cannot starve the others.
class MGHTTPServer : public QObject {
    Q_OBJECT
public:
    enum State { Idle = 0, Starting = 1, Running = 2, Stopping = 3 };

    // The whole reply (status line, header fields, body) for a complete request.
    using Responder = std::function<QByteArray(const MGHTTPRequest &)>;

    static inline const QString errorDomain = QStringLiteral("HTTPServerError");
    static constexpr qsizetype defaultMaxHeaderBytes = 16 * 1024;
    static constexpr qsizetype defaultMaxRequestBytes = 1024 * 1024;
    static constexpr int defaultTimeoutMs = 30'000;
    static constexpr int defaultMaxConnections = 64;

    explicit MGHTTPServer(quint16 port, QObject *parent = nullptr);
    ~MGHTTPServer() override;

    // Listens on 127.0.0.1; ends Running, or Idle with lastError set.
    void start();
    // Closes the listener and every connection; ends Idle.
    void stop();
    // Serves a connection accepted elsewhere (the Unix-domain socket of the same user) exactly like
    // one of its own: same limits, same answers. Takes ownership. Works also while the loopback
    // port could not be bound.
    void adopt(QIODevice *socket);

    State state() const { return m_state; }
    quint16 port() const { return m_port; }
    const std::optional<Error> &lastError() const { return m_lastError; }
    int connectionCount() const { return static_cast<int>(m_order.size()); }

    void setResponder(Responder responder) { m_responder = std::move(responder); }
    // "host:port" values accepted in a "Host" field (compared ignoring case); empty accepts any.
    void setAllowedHosts(const QStringList &hosts) { m_allowedHosts = hosts; }
    void setLimits(qsizetype maxHeaderBytes, qsizetype maxRequestBytes, int timeoutMs, int maxConnections);

    // A reply with the status, its standard reason phrase, the fields and the body.
    static QByteArray serializeResponse(int status, const QList<QPair<QByteArray, QByteArray>> &fields,
                                        const QByteArray &body = QByteArray());
    static QByteArray reasonPhrase(int status);

Q_SIGNALS:
    // Posted once per change of state.
    void stateChanged(int state);

private:
    struct Connection {
        QByteArray buffer;
        qsizetype headerEnd = -1;
        qint64 contentLength = 0;
        MGHTTPRequest request;
    };

    void setState(State state);
    void setLastError(const Error &error);
    void acceptConnections();
    void serve(QIODevice *socket);
    void receiveData(QIODevice *socket);
    // Parses the header block; false (after replying 400) when the request is refused.
    bool parseHeader(QIODevice *socket, Connection &connection);
    void answer(QIODevice *socket, const QByteArray &reply);
    void refuse(QIODevice *socket);
    void forget(QIODevice *socket);
    void drop(QIODevice *socket);

    quint16 m_port;
    State m_state = Idle;
    std::optional<Error> m_lastError;
    QTcpServer *m_listener = nullptr;
    Responder m_responder;
    QStringList m_allowedHosts;
    qsizetype m_maxHeaderBytes = defaultMaxHeaderBytes;
    qsizetype m_maxRequestBytes = defaultMaxRequestBytes;
    int m_timeoutMs = defaultTimeoutMs;
    int m_maxConnections = defaultMaxConnections;
    QHash<QIODevice *, Connection> m_connections; // being read
    QList<QIODevice *> m_order;                   // being read, oldest first
};
