#include "support/CuttingProxy.h"

#include <QDateTime>
#include <QHostAddress>
#include <QLocale>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimeZone>
#include <memory>

// What the proxy knows of one client connection's request stream.
struct CuttingProxy::Connection {
    QTcpSocket *client = nullptr;
    QTcpSocket *upstream = nullptr;
    QByteArray head;     // the current request's line and headers while they are incomplete
    qint64 bodyLeft = 0; // body bytes of the current request still to pass
    qint64 putSent = -1; // bytes of the current PUT passed so far; -1 outside a PUT
    bool isCut = false;
    // The answer stream, read for the clock step: the current answer's head while incomplete, its
    // body when it is XML, the body bytes still to come, and whether the stream is beyond reading
    // (an answer without a length): then it passes untouched.
    QByteArray answerHead;
    QByteArray answerBody;
    qint64 answerBodyLeft = 0;
    bool answerIsXml = false;
    bool answerUnframed = false;
};

namespace {
const QString httpDateFormat = QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'");
}

CuttingProxy::CuttingProxy(const QUrl &target, QObject *parent)
    : QObject(parent), m_target(target), m_server(new QTcpServer(this)) {
    connect(m_server, &QTcpServer::newConnection, this, &CuttingProxy::accept);
}

CuttingProxy::~CuttingProxy() = default;

bool CuttingProxy::start() {
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        return false;
    m_port = m_server->serverPort();
    return true;
}

QUrl CuttingProxy::baseUrl() const {
    QUrl url = m_target;
    url.setPort(m_port);
    return url;
}

void CuttingProxy::accept() {
    while (QTcpSocket *client = m_server->nextPendingConnection()) {
        auto connection = std::make_shared<Connection>();
        connection->client = client;
        connection->upstream = new QTcpSocket(client);
        QTcpSocket *upstream = connection->upstream;
        upstream->connectToHost(m_target.host(), quint16(m_target.port()));
        const auto pass = [this, connection] { forward(*connection); };
        connect(client, &QTcpSocket::readyRead, upstream, pass);
        connect(upstream, &QTcpSocket::connected, client, pass);
        connect(upstream, &QTcpSocket::readyRead, client, [this, connection] { answer(*connection); });
        connect(upstream, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
        // A server that is down refuses the connection: so does the proxy.
        connect(upstream, &QTcpSocket::errorOccurred, client, [client](QAbstractSocket::SocketError error) {
            if (error == QAbstractSocket::ConnectionRefusedError)
                client->abort();
            else
                client->disconnectFromHost();
        });
        connect(client, &QTcpSocket::disconnected, client, [client] { client->deleteLater(); });
    }
}

void CuttingProxy::forward(Connection &connection) {
    if (connection.isCut || connection.upstream->state() != QAbstractSocket::ConnectedState)
        return; // what the client sent waits in its socket until the server is reached
    QByteArray data = connection.client->readAll();

    // Passes bytes of the current request on; false once they ended in a cut.
    const auto send = [this, &connection](const QByteArray &bytes) {
        if (connection.putSent >= 0 && m_cutAfter >= 0 && connection.putSent + bytes.size() >= m_cutAfter) {
            connection.upstream->write(bytes.left(m_cutAfter - connection.putSent));
            connection.upstream->flush();
            connection.isCut = true;
            ++m_cutCount;
            connection.upstream->abort();
            connection.client->abort();
            connection.client->deleteLater();
            return false;
        }
        if (connection.putSent >= 0)
            connection.putSent += bytes.size();
        connection.upstream->write(bytes);
        return true;
    };

    while (!data.isEmpty()) {
        if (connection.bodyLeft > 0) {
            const QByteArray body = data.left(connection.bodyLeft);
            data.remove(0, body.size());
            connection.bodyLeft -= body.size();
            if (!send(body))
                return;
            if (connection.bodyLeft == 0)
                connection.putSent = -1;
            continue;
        }
        connection.head += data;
        data.clear();
        const qsizetype end = connection.head.indexOf("\r\n\r\n");
        if (end < 0)
            return; // the rest of the headers is still on its way
        const QByteArray head = connection.head.left(end + 4);
        data = connection.head.mid(end + 4);
        connection.head.clear();

        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        m_requests << requestLine.value(0) + ' ' + requestLine.value(1);
        connection.bodyLeft = 0;
        for (const QByteArray &line : lines) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
                connection.bodyLeft = line.mid(colon + 1).trimmed().toLongLong();
        }
        connection.putSent = requestLine.value(0) == "PUT" ? 0 : -1;
        if (!send(head))
            return;
        if (connection.bodyLeft == 0)
            connection.putSent = -1;
    }
}

void CuttingProxy::answer(Connection &connection) {
    QByteArray data = connection.upstream->readAll();
    if (m_clockStep <= 1 || connection.answerUnframed) {
        connection.client->write(data);
        return;
    }
    while (!data.isEmpty()) {
        if (connection.answerBodyLeft > 0) {
            const QByteArray body = data.left(connection.answerBodyLeft);
            data.remove(0, body.size());
            connection.answerBodyLeft -= body.size();
            if (!connection.answerIsXml) {
                connection.client->write(body);
                continue;
            }
            connection.answerBody += body;
            if (connection.answerBodyLeft == 0) {
                connection.client->write(coarsened(connection.answerBody));
                connection.answerBody.clear();
            }
            continue;
        }
        connection.answerHead += data;
        data.clear();
        const qsizetype end = connection.answerHead.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = connection.answerHead.left(end + 4);
        data = connection.answerHead.mid(end + 4);
        connection.answerHead.clear();
        connection.client->write(coarsened(head));
        connection.answerIsXml = false;
        connection.answerBodyLeft = 0;
        bool hasLength = false;
        for (const QByteArray &line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed().toLower();
            if (name == "content-length") {
                connection.answerBodyLeft = value.toLongLong();
                hasLength = true;
            } else if (name == "content-type") {
                connection.answerIsXml = value.contains("xml");
            } else if (name == "transfer-encoding") {
                hasLength = false;
                connection.answerBodyLeft = -1;
            }
        }
        const int status = head.mid(9, 3).toInt();
        if (!hasLength && status != 204 && status != 304 && (status >= 200 || status < 100)) {
            // Read to the end of the connection, or chunked: whatever follows passes as it is.
            connection.answerUnframed = true;
            connection.client->write(data);
            return;
        }
    }
}

QByteArray CuttingProxy::coarsened(const QByteArray &text) const {
    static const QRegularExpression date(
        QStringLiteral("[A-Z][a-z]{2}, \\d{2} [A-Z][a-z]{2} \\d{4} \\d{2}:\\d{2}:\\d{2} GMT"));
    QString result = QString::fromLatin1(text);
    QRegularExpressionMatchIterator matches = date.globalMatch(result);
    QList<QRegularExpressionMatch> found;
    while (matches.hasNext())
        found << matches.next();
    // Same length in and out, so replacing in place keeps every offset and Content-Length.
    for (const QRegularExpressionMatch &match : found) {
        QDateTime time = QLocale::c().toDateTime(match.captured(), httpDateFormat);
        if (!time.isValid())
            continue;
        time.setTimeZone(QTimeZone::utc());
        const qint64 seconds = time.toSecsSinceEpoch();
        const QDateTime floored = QDateTime::fromSecsSinceEpoch(seconds - seconds % m_clockStep, QTimeZone::utc());
        result.replace(match.capturedStart(), match.capturedLength(), QLocale::c().toString(floored, httpDateFormat));
    }
    return result.toLatin1();
}
