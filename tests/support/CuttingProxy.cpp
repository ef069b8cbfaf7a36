#include "support/CuttingProxy.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

// What the proxy knows of one client connection's request stream.
struct CuttingProxy::Connection {
    QTcpSocket *client = nullptr;
    QTcpSocket *upstream = nullptr;
    QByteArray head;     // the current request's line and headers while they are incomplete
    qint64 bodyLeft = 0; // body bytes of the current request still to pass
    qint64 putSent = -1; // bytes of the current PUT passed so far; -1 outside a PUT
    bool isCut = false;
};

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
        connect(upstream, &QTcpSocket::readyRead, client, [client, upstream] { client->write(upstream->readAll()); });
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
