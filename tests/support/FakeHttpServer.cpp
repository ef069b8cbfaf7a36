/*
 * Answers HTTP requests on a local port with responses a test has prepared. Each accepted socket
 * gathers bytes until parse() finds a whole request; serve() then records it, takes the next
 * queued response or else asks the handler, and writes the answer at once, after a delay, or not
 * at all. The work runs in Qt signal and timer callbacks, so the thread that owns the server must
 * run its event loop for a client to be answered. The constructor already listens, so baseUrl()
 * holds the real port from then on.
 */
#include "support/FakeHttpServer.h"

#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QProcess>
#include <QQueue>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// A throw-away self-signed certificate for 127.0.0.1.
QSslConfiguration selfSignedConfiguration() {
    // The directory and both PEM files vanish when this function returns, so key and certificate
    // are read into memory below.
    QTemporaryDir dir;
    const QString key = dir.filePath(QStringLiteral("key.pem"));
    const QString certificate = dir.filePath(QStringLiteral("cert.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("1"),
                   QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-keyout"), key,
                   QStringLiteral("-out"), certificate});
    openssl.waitForFinished(30000);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    QFile keyFile(key);
    QFile certificateFile(certificate);
    // If openssl produced no files, the configuration goes back without a certificate or key.
    if (keyFile.open(QIODevice::ReadOnly) && certificateFile.open(QIODevice::ReadOnly)) {
        configuration.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
        configuration.setLocalCertificate(QSslCertificate(certificateFile.readAll()));
    }
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

} // namespace

// State behind the public class, with the path from connection to answer: accept(), parse(),
// serve().
class FakeHttpServer::Private {
public:
    std::unique_ptr<QTcpServer> m_server;
    Handler m_handler = [](const Request &) { return Response{404, {}, "not found"}; };
    QQueue<Response> m_queued;
    QList<Request> m_requests;
    // QPointer, because a client that hangs up gets its socket deleted while it is still listed
    // here.
    QList<QPointer<QTcpSocket>> m_silent;
    // Raised when a request arrives and lowered when its answer is written; a request that is
    // never answered stays counted.
    int m_inFlight = 0;
    int m_maxInFlight = 0;

    void accept() {
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            // Shared pointers give each connection its own buffer and flag, which live as long as
            // the lambda connected to the socket.
            auto buffer = std::make_shared<QByteArray>();
            auto handled = std::make_shared<bool>(false);
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer, handled] {
                buffer->append(socket->readAll());
                // Bytes after the first complete request are ignored, which keeps it to one
                // request per connection.
                if (*handled)
                    return;
                std::optional<Request> request = parse(*buffer);
                if (!request)
                    return;
                *handled = true;
                serve(socket, *request);
            });
        }
    }

    // Runs on the whole buffer at each arrival and returns nothing until headers and body are
    // complete. For "PUT /x HTTP/1.1", "Content-Length: 5" and "hel", the blank line is found at
    // 34 and 41 - 34 - 4 = 3 is below 5, so it waits; with "hello" it is 5 and the request is
    // returned.
    static std::optional<Request> parse(const QByteArray &buffer) {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return std::nullopt;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        Request request;
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // Without the header this is 0, so the request is complete at the blank line.
        const qsizetype length = request.header("content-length").toLongLong();
        if (buffer.size() - end - 4 < length)
            return std::nullopt;
        request.body = buffer.mid(end + 4, length);
        return request;
    }

    void serve(QTcpSocket *socket, const Request &request) {
        // Recorded before answering, so requests() also shows those answered late or never.
        m_requests.append(request);
        m_maxInFlight = qMax(m_maxInFlight, ++m_inFlight);
        const Response response = m_queued.isEmpty() ? m_handler(request) : m_queued.dequeue();
        if (response.neverAnswer) {
            m_silent.append(socket);
            return;
        }
        QPointer<QTcpSocket> target(socket);
        auto answer = [this, target, response] {
            --m_inFlight;
            if (!target)
                return;
            QByteArray text = "HTTP/1.1 " + QByteArray::number(response.status) + " Canned\r\n";
            for (const auto &[name, value] : response.headers)
                text += name + ": " + value + "\r\n";
            // With truncate, a 20-byte body is announced as 1020 bytes, so the client sees the
            // connection close too early.
            const qsizetype announced = response.body.size() + (response.truncate ? 1000 : 0);
            text += "Content-Length: " + QByteArray::number(announced) + "\r\nConnection: close\r\n\r\n";
            text += response.body;
            target->write(text);
            // Closes only after the pending bytes have been written.
            target->disconnectFromHost();
        };
        if (response.delayMs > 0)
            QTimer::singleShot(response.delayMs, socket, answer);
        else
            answer();
    }
};

FakeHttpServer::FakeHttpServer(Transport transport) : m_d(std::make_unique<Private>()) {
    if (transport == Transport::UntrustedTls) {
        auto tls = std::make_unique<QSslServer>();
        tls->setSslConfiguration(selfSignedConfiguration());
        m_d->m_server = std::move(tls);
    } else {
        m_d->m_server = std::make_unique<QTcpServer>();
    }
    // Both server types share this path, since QSslServer is a QTcpServer.
    QObject::connect(m_d->m_server.get(), &QTcpServer::pendingConnectionAvailable, m_d->m_server.get(),
                     [this] { m_d->accept(); });
    // Port 0 lets the system pick a free port, so several servers can run side by side.
    m_d->m_server->listen(QHostAddress::LocalHost, 0);
    m_scheme = transport == Transport::UntrustedTls ? QStringLiteral("https") : QStringLiteral("http");
}

FakeHttpServer::~FakeHttpServer() {
    // Unanswered connections would otherwise stay open, so they are cut here while the server
    // still exists.
    for (const QPointer<QTcpSocket> &socket : std::as_const(m_d->m_silent)) {
        if (socket)
            socket->abort();
    }
}

QUrl FakeHttpServer::baseUrl() const {
    return QUrl(QStringLiteral("%1://127.0.0.1:%2").arg(m_scheme).arg(m_d->m_server->serverPort()));
}

void FakeHttpServer::setHandler(Handler handler) {
    m_d->m_handler = std::move(handler);
}

void FakeHttpServer::enqueue(Response response) {
    m_d->m_queued.enqueue(std::move(response));
}

QList<FakeHttpServer::Request> FakeHttpServer::requests() const {
    return m_d->m_requests;
}

int FakeHttpServer::maxConcurrentRequests() const {
    return m_d->m_maxInFlight;
}

FakeHttpServer::Response FakeHttpServer::multiStatus(const QByteArray &xml, const QByteArray &contentType) {
    return Response{207, {{"Content-Type", contentType}}, xml};
}
