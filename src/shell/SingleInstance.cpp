/*
 * Lets one process own a local socket per user and data folder, and passes the arguments of later
 * launches to it. The sender joins base64-encoded arguments with tabs, ends with a newline and
 * waits for "ok"; the owner decodes that line, answers and emits activationRequested. Both sides
 * get the same path from serverName(). sendToRunningInstance() is tried first, and listen()
 * follows only when it returns false.
 */
#include "shell/SingleInstance.h"

#include "platform/Paths.h"
#include "shell/ShellNames.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {
// A launch hands over a few URLs, never more than this.
constexpr qint64 maximumMessageBytes = 64 * 1024;
constexpr int maximumArguments = 16;
} // namespace

SingleInstance::SingleInstance(QObject *parent) : QObject(parent), m_server(new QLocalServer(this)) {
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                if (socket->bytesAvailable() > maximumMessageBytes) {
                    socket->abort();
                    return;
                }
                // Data can arrive in pieces: until the newline is there, the bytes stay buffered
                // and the next readyRead looks again.
                if (!socket->canReadLine())
                    return;
                const QByteArray line = socket->readLine(maximumMessageBytes).trimmed();
                QStringList arguments;
                // Tab and newline are outside the base64 alphabet, so splitting cannot cut an
                // argument: "YXBw\tYQ==" gives "app" and "a".
                for (const QByteArray &part : line.split('\n').first().split('\t')) {
                    if (!part.isEmpty() && arguments.size() < maximumArguments)
                        arguments.append(QString::fromUtf8(QByteArray::fromBase64(part)));
                }
                // The answer goes out before the signal, because the sender blocks on it and the
                // connected slots may run for a while.
                socket->write("ok\n");
                socket->flush();
                socket->disconnectFromServer();
                Q_EMIT activationRequested(arguments);
            });
        }
    });
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    // Unix socket paths have a small length limit, so 16 hex digits (8 bytes of the digest) stand
    // for the whole folder path.
    const QByteArray profile =
        QCryptographicHash::hash(Paths::documentsDirectory().toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QDir(folder).filePath(ShellNames::singleInstanceSocketPrefix + QString::fromLatin1(profile));
}

// Each of the three waits gets the full timeout, so the default 3000 ms can add up to about 9
// seconds.
bool SingleInstance::sendToRunningInstance(const QStringList &arguments, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray message;
    for (const QString &argument : arguments) {
        if (!message.isEmpty())
            message.append('\t');
        message.append(argument.toUtf8().toBase64());
    }
    message.append('\n');
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The answer tells that the running instance took the request.
    return socket.waitForReadyRead(timeoutMs) && socket.readAll().startsWith("ok");
}

bool SingleInstance::listen() {
    const QString name = serverName();
    if (m_server->listen(name))
        return true;
    // A socket left by a crashed instance answers nobody; take its place.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(500))
        return false;
    // On Unix a leftover socket file makes listen() fail, so it is removed, but only after the
    // probe could not connect.
    QLocalServer::removeServer(name);
    return m_server->listen(name);
}
