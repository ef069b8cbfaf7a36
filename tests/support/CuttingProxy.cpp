#include "support/CuttingProxy.h"
#include <memory>

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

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
        auto *upstream = new QTcpSocket(client);
        upstream->connectToHost(m_target.host(), quint16(m_target.port()));
        // Bytes of the current PUT sent upstream so far; -1 outside a PUT.
        auto putSent = std::make_shared<qint64>(-1);
        auto pending = std::make_shared<QByteArray>();
        const auto cut = [this, client, upstream] {
            ++m_cutCount;
            upstream->abort();
            client->abort();
            client->deleteLater();
        };
        const auto forward = [this, client, upstream, putSent, pending, cut] {
            if (upstream->state() != QAbstractSocket::ConnectedState)
                return;
            QByteArray data = *pending + client->readAll();
            pending->clear();
            if (*putSent < 0) {
                const qsizetype at = data.indexOf("PUT ");
                if (at >= 0) {
                    upstream->write(data.left(at));
                    data = data.mid(at);
                    *putSent = 0;
                }
            }
            if (*putSent >= 0 && m_cutAfter >= 0) {
                const qint64 room = m_cutAfter - *putSent;
                if (data.size() >= room) {
                    upstream->write(data.left(room));
                    upstream->flush();
                    cut();
                    return;
                }
                *putSent += data.size();
            }
            upstream->write(data);
        };
        connect(client, &QTcpSocket::readyRead, upstream, forward);
        connect(upstream, &QTcpSocket::connected, client, forward);
        connect(upstream, &QTcpSocket::readyRead, client, [client, upstream, putSent] {
            // An answer ends the request that was in flight.
            *putSent = -1;
            client->write(upstream->readAll());
        });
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
