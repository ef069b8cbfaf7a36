#include "autofill/MGHTTPServer.h"

#include "platform/Strings.h"

#include <QHostAddress>
#include <QLocalSocket>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {
bool isToken(const QByteArray &text) {
    if (text.isEmpty())
        return false;
    for (char c : text) {
        if (c <= 32 || c >= 127 || QByteArrayLiteral("()<>@,;:\\\"/[]?={}").contains(c))
            return false;
    }
    return true;
}

// Browser add-ons speak from an origin of their own scheme: "chrome-extension://<id>" and its
// siblings. Anything else a browser sends ("null" from sandboxed frames, data: and file: pages,
// http and https pages) is a web page's.
bool isExtensionOrigin(const QByteArray &origin) {
    static const QList<QByteArray> schemes{"chrome-extension://", "moz-extension://", "safari-web-extension://"};
    const QByteArray lower = origin.toLower();
    for (const QByteArray &scheme : schemes) {
        if (!lower.startsWith(scheme))
            continue;
        const QByteArray id = lower.mid(scheme.size());
        if (id.isEmpty())
            return false;
        for (char c : id) {
            if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'))
                return false;
        }
        return true;
    }
    return false;
}

bool isDigits(const QByteArray &text) {
    if (text.isEmpty())
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}
} // namespace

MGHTTPServer::MGHTTPServer(quint16 port, QObject *parent) : QObject(parent), m_port(port) {}

MGHTTPServer::~MGHTTPServer() {
    stop();
}

void MGHTTPServer::setLimits(qsizetype maxHeaderBytes, qsizetype maxRequestBytes, int timeoutMs, int maxConnections) {
    m_maxHeaderBytes = maxHeaderBytes;
    m_maxRequestBytes = maxRequestBytes;
    m_timeoutMs = timeoutMs;
    m_maxConnections = qMax(1, maxConnections);
}

void MGHTTPServer::start() {
    if (m_state != Idle)
        return;
    m_lastError.reset();
    setState(Starting);
    m_listener = new QTcpServer(this);
    connect(m_listener, &QTcpServer::newConnection, this, &MGHTTPServer::acceptConnections);
    // Loopback only: nothing outside this machine can reach the server.
    if (!m_listener->listen(QHostAddress::LocalHost, m_port)) {
        setLastError(Error(errorDomain, 0, Strings::localized(QStringLiteral("Unable to bind socket to address."))));
        return;
    }
    setState(Running);
}

void MGHTTPServer::stop() {
    if (m_state == Idle || m_state == Stopping)
        return;
    setState(Stopping);
    if (m_listener) {
        m_listener->disconnect(this);
        m_listener->close();
        m_listener->deleteLater();
        m_listener = nullptr;
    }
    const QList<QIODevice *> open = m_order;
    for (QIODevice *socket : open)
        drop(socket);
    // Connections already answered close themselves once their reply is out.
    setState(Idle);
}

void MGHTTPServer::setState(State state) {
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void MGHTTPServer::setLastError(const Error &error) {
    m_lastError = error;
    qWarning().noquote() << QStringLiteral("HTTPServer error: %1").arg(error.description);
    if (m_listener) {
        m_listener->close();
        m_listener->deleteLater();
        m_listener = nullptr;
    }
    setState(Idle);
}

void MGHTTPServer::acceptConnections() {
    while (m_listener && m_listener->hasPendingConnections()) {
        QTcpSocket *socket = m_listener->nextPendingConnection();
        if (!socket)
            break;
        serve(socket);
    }
}

void MGHTTPServer::adopt(QIODevice *socket) {
    socket->setParent(this);
    serve(socket);
}

namespace {
// The two kinds of connection this server reads: TCP on the loopback, and the Unix-domain socket.
bool isOpenConnection(QIODevice *socket) {
    if (auto *tcp = qobject_cast<QAbstractSocket *>(socket))
        return tcp->state() == QAbstractSocket::ConnectedState;
    if (auto *local = qobject_cast<QLocalSocket *>(socket))
        return local->state() == QLocalSocket::ConnectedState;
    return socket->isOpen();
}

void closeWhenWritten(QIODevice *socket) {
    if (auto *tcp = qobject_cast<QAbstractSocket *>(socket))
        tcp->disconnectFromHost();
    else if (auto *local = qobject_cast<QLocalSocket *>(socket))
        local->disconnectFromServer();
    else
        socket->close();
}

void abortConnection(QIODevice *socket) {
    if (auto *tcp = qobject_cast<QAbstractSocket *>(socket))
        tcp->abort();
    else if (auto *local = qobject_cast<QLocalSocket *>(socket))
        local->abort();
    else
        socket->close();
}
} // namespace

void MGHTTPServer::serve(QIODevice *socket) {
    // The oldest unfinished connection makes room, so held-open sockets cannot lock others out.
    while (m_order.size() >= m_maxConnections)
        drop(m_order.constFirst());
    m_connections.insert(socket, Connection());
    m_order.append(socket);
    connect(socket, &QIODevice::readyRead, this, [this, socket] { receiveData(socket); });
    const auto gone = [this, socket] {
        // A peer that leaves before its request is complete leaves no trace.
        forget(socket);
        socket->deleteLater();
    };
    if (auto *tcp = qobject_cast<QAbstractSocket *>(socket))
        connect(tcp, &QAbstractSocket::disconnected, this, gone);
    else if (auto *local = qobject_cast<QLocalSocket *>(socket))
        connect(local, &QLocalSocket::disconnected, this, gone);
    // The time-out covers reading the request and writing the reply.
    QTimer::singleShot(m_timeoutMs, socket, [this, socket] { drop(socket); });
    if (socket->bytesAvailable() > 0)
        receiveData(socket);
}

void MGHTTPServer::receiveData(QIODevice *socket) {
    auto found = m_connections.find(socket);
    if (found == m_connections.end()) {
        // Answered already: whatever else the peer sends is discarded.
        socket->readAll();
        return;
    }
    Connection &connection = *found;
    const qsizetype room = m_maxRequestBytes + m_maxHeaderBytes + 1 - connection.buffer.size();
    connection.buffer.append(socket->read(qMax<qsizetype>(room, 0)));
    if (connection.headerEnd < 0) {
        const qsizetype end = connection.buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (connection.buffer.size() > m_maxHeaderBytes)
                refuse(socket);
            return;
        }
        if (end + 4 > m_maxHeaderBytes) {
            refuse(socket);
            return;
        }
        connection.headerEnd = end + 4;
        if (!parseHeader(socket, connection))
            return;
    }
    const qsizetype received = connection.buffer.size() - connection.headerEnd;
    if (received < connection.contentLength)
        return;
    connection.request.body = connection.buffer.mid(connection.headerEnd, connection.contentLength);
    const MGHTTPRequest request = std::move(connection.request);
    forget(socket);
    answer(socket, m_responder ? m_responder(request) : serializeResponse(501, {}));
}

bool MGHTTPServer::parseHeader(QIODevice *socket, Connection &connection) {
    const QList<QByteArray> lines = connection.buffer.left(connection.headerEnd - 4).split('\n');
    QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3 || !isToken(requestLine.at(0)) || requestLine.at(1).isEmpty() ||
        !requestLine.at(2).startsWith("HTTP/1.")) {
        refuse(socket);
        return false;
    }
    MGHTTPRequest &request = connection.request;
    request.method = requestLine.at(0);
    request.target = requestLine.at(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).endsWith('\r') ? lines.at(i).chopped(1) : lines.at(i);
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || !isToken(line.left(colon))) {
            refuse(socket);
            return false;
        }
        request.headerFields.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }

    // Chunked bodies are not spoken here; refusing them also rules out disagreeing length rules.
    if (request.hasHeaderField("Transfer-Encoding")) {
        refuse(socket);
        return false;
    }
    // Every "Content-Length" must name the same length: a request whose lengths disagree could be
    // framed one way here and another way by whatever passed it on.
    const QList<QByteArray> lengths = request.headerFieldValues("Content-Length");
    std::optional<qint64> length;
    for (const QByteArray &value : lengths) {
        bool ok = false;
        const qint64 parsed = isDigits(value) && value.size() <= 12 ? value.toLongLong(&ok) : -1;
        if (!ok || (length && parsed != *length)) {
            refuse(socket);
            return false;
        }
        length = parsed;
    }
    if (length.value_or(0) + connection.headerEnd > m_maxRequestBytes) {
        refuse(socket);
        return false;
    }
    connection.contentLength = length.value_or(0);

    if (request.hasHeaderField("Host") && !m_allowedHosts.isEmpty()) {
        const QString host = QString::fromLatin1(request.headerField("Host"));
        if (request.headerFieldValues("Host").size() != 1 || !m_allowedHosts.contains(host, Qt::CaseInsensitive)) {
            refuse(socket);
            return false;
        }
    }
    // A web page must never reach the server. A request without an origin comes from a program (our
    // own extension process sends none); one with an origin must come from a browser add-on.
    const QList<QByteArray> origins = request.headerFieldValues("Origin");
    if (origins.size() > 1 || (origins.size() == 1 && !isExtensionOrigin(origins.constFirst()))) {
        refuse(socket);
        return false;
    }
    return true;
}

void MGHTTPServer::answer(QIODevice *socket, const QByteArray &reply) {
    if (!isOpenConnection(socket)) {
        socket->deleteLater();
        return;
    }
    socket->write(reply);
    // Closes once the reply is out; a peer that has gone away only ends the connection.
    closeWhenWritten(socket);
}

void MGHTTPServer::refuse(QIODevice *socket) {
    forget(socket);
    answer(socket, serializeResponse(400, {}));
}

void MGHTTPServer::forget(QIODevice *socket) {
    m_connections.remove(socket);
    m_order.removeOne(socket);
}

void MGHTTPServer::drop(QIODevice *socket) {
    forget(socket);
    socket->disconnect(this);
    abortConnection(socket);
    socket->deleteLater();
}

QByteArray MGHTTPServer::reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 501:
        return "Not Implemented";
    default:
        return "Unknown";
    }
}

QByteArray MGHTTPServer::serializeResponse(int status, const QList<QPair<QByteArray, QByteArray>> &fields,
                                           const QByteArray &body) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    for (const auto &[name, value] : fields)
        out += name + ": " + value + "\r\n";
    out += "\r\n";
    out += body;
    return out;
}
