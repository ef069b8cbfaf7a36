#include "autofill/AutofillLocalServer.h"

#include "autofill/MGHTTPServer.h"
#include "platform/PeerCredentials.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

AutofillLocalServer::AutofillLocalServer(MGHTTPServer &http, QObject *parent) : QObject(parent), m_http(http) {}

AutofillLocalServer::~AutofillLocalServer() {
    stop();
}

bool AutofillLocalServer::start(const QString &path) {
    if (m_listener)
        return true;
    m_lastError.clear();
    if (path.isEmpty()) {
        m_lastError = QStringLiteral("no runtime folder");
        return false;
    }
    if (!PeerCredentials::preparePrivateFolder(QFileInfo(path).absolutePath(), &m_lastError))
        return false;
    auto *listener = new QLocalServer(this);
    listener->setSocketOptions(QLocalServer::UserAccessOption);
    if (!listener->listen(path)) {
        // A file left by a run that ended without cleaning up answers nobody: replace it. One that
        // answers belongs to a running server and stays.
        QLocalSocket probe;
        probe.connectToServer(path);
        const bool live = probe.waitForConnected(500);
        probe.abort();
        if (live || !QLocalServer::removeServer(path) || !listener->listen(path)) {
            m_lastError = listener->errorString();
            delete listener;
            return false;
        }
    }
    connect(listener, &QLocalServer::newConnection, this, &AutofillLocalServer::acceptConnections);
    m_listener = listener;
    m_path = path;
    return true;
}

void AutofillLocalServer::stop() {
    if (!m_listener)
        return;
    m_listener->close(); // removes the socket file
    delete m_listener;
    m_listener = nullptr;
}

bool AutofillLocalServer::isListening() const {
    return m_listener && m_listener->isListening();
}

void AutofillLocalServer::acceptConnections() {
    while (m_listener && m_listener->hasPendingConnections()) {
        QLocalSocket *socket = m_listener->nextPendingConnection();
        if (!socket)
            break;
        // The folder keeps other users out; the kernel's word on the peer is the second lock.
        if (!PeerCredentials::isSameUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_http.adopt(socket);
    }
}
