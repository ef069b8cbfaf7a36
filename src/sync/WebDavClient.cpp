/*
 * Queues WebDAV requests and sends them one at a time over Qt's network classes, reporting results
 * through callbacks. The public methods build address, headers and body and pass them to
 * enqueue(), which returns an operation handle at once. startNext() later sends the head of the
 * queue, replyFinished() fills the handle and sorts the outcome, and finish() calls the matching
 * callback and schedules the next request. These steps depend on the event loop of the private
 * object's thread, which is the main thread once an application object exists.
 */
#include "sync/WebDavClient.h"

#include "sync/WebDavError.h"
#include "sync/WebDavMultiStatusResponseSerializer.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQueue>
#include <QThread>

namespace {

const QByteArray UserAgent = QByteArrayLiteral("Kestrova/" KESTROVA_VERSION);

// The characters a URL path may hold as they are; everything else of a plain path is encoded.
const QByteArray PathAllowed = QByteArrayLiteral("!$&'()*+,/:=@");

// WebDAV knows just these three depths, so every value other than 0 and 1, negative ones included,
// becomes "infinity".
QByteArray depthHeader(int depth) {
    if (depth == 0)
        return QByteArrayLiteral("0");
    if (depth == 1)
        return QByteArrayLiteral("1");
    return QByteArrayLiteral("infinity");
}

} // namespace

// Being a QObject gives the queue a thread and a context: queued calls and connections bound to it
// are dropped when it is destroyed.
class WebDavClientPrivate : public QObject {
public:
    // One queued call. PROPFIND answers through multiStatusSuccess, the other methods through
    // dataSuccess; finish() and shutdown() accept empty callbacks.
    struct Request {
        WebDavClient::OperationPtr operation;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        WebDavClient::MultiStatusSuccess multiStatusSuccess;
        WebDavClient::DataSuccess dataSuccess;
        WebDavClient::Failure failure;
    };

    explicit WebDavClientPrivate(const QUrl &url) : baseUrl(url) {
        // The network manager and the replies must live on the main thread, whichever thread made us.
        if (QCoreApplication::instance() && thread() != QCoreApplication::instance()->thread())
            moveToThread(QCoreApplication::instance()->thread());
    }

    // Usually the second shutdown(), after the one the client's destructor asked for; with nothing
    // outstanding it has no effect.
    ~WebDavClientPrivate() override { shutdown(); }

    // Ends the running request and fails every outstanding one; later requests are refused.
    void shutdown() {
        closed = true;
        QList<Request> outstanding;
        if (current) {
            if (reply) {
                // abort() emits finished at once. Without the disconnect, replyFinished() would
                // report the request and clear current before it is moved out below.
                reply->disconnect(this);
                reply->abort();
                reply->deleteLater();
                reply = nullptr;
            }
            outstanding.append(std::move(*current));
            current.reset();
        }
        while (!queue.isEmpty())
            outstanding.append(queue.dequeue());
        // Callbacks run only after current and queue have been emptied, so one that comes back to
        // the client cannot disturb this loop.
        for (Request &request : outstanding) {
            request.operation->m_finished = true;
            if (request.failure)
                request.failure(request.operation, WebDavError::cancelled());
        }
    }

    WebDavClient::OperationPtr enqueue(QByteArray method, QUrl url, QByteArray body,
                                       QList<QPair<QByteArray, QByteArray>> headers,
                                       WebDavClient::MultiStatusSuccess multiStatusSuccess,
                                       WebDavClient::DataSuccess dataSuccess, WebDavClient::Failure failure) {
        // Release builds usually compile this check out, so callers must keep to the thread
        // themselves: queue, current and reply have no lock.
        Q_ASSERT_X(QThread::currentThread() == thread(), "WebDavClient", "requests start on the main thread");
        auto operation = std::make_shared<WebDavOperation>(std::move(method), std::move(url));
        queue.enqueue(Request{operation, std::move(headers), std::move(body), std::move(multiStatusSuccess),
                              std::move(dataSuccess), std::move(failure)});
        // Started from the event loop, so that no callback runs inside the call that queued it.
        QMetaObject::invokeMethod(
            this, [this] { startNext(); }, Qt::QueuedConnection);
        return operation;
    }

    void startNext() {
        // Surplus wake-ups end here. Three calls made in a row post three startNext(): the first
        // sends request one, the other two find current set and return, and finish() posts the
        // wake-up for request two.
        if (closed || current || queue.isEmpty())
            return;
        current = queue.dequeue();
        const WebDavOperation &operation = *current->operation;
        if (!operation.url().isValid()) {
            finish(WebDavError::transport(QNetworkReply::ProtocolUnknownError,
                                          QStringLiteral("The address is not valid."), false));
            return;
        }

        QNetworkRequest request(operation.url());
        // Limits the time without any data moving, not the length of the whole transfer, so a
        // large file may take longer than this.
        request.setTransferTimeout(int(timeout.count()));
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, cachePolicy);
        // Credentials are answered only to the configured server, so redirects stay on it.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
        request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent);
        for (const auto &[name, value] : current->headers)
            request.setRawHeader(name, value);

        authenticationAttempts = 0;
        QNetworkAccessManager *network = networkManager();
        const QByteArray method = operation.method();
        // PUT goes through put() even with an empty body. PROPFIND carries a body and takes the
        // last branch, while MKCOL and MOVE have none and use the call without data.
        if (method == "GET")
            reply = network->get(request);
        else if (method == "PUT")
            reply = network->put(request, current->body);
        else if (method == "DELETE")
            reply = network->deleteResource(request);
        else if (current->body.isEmpty())
            reply = network->sendCustomRequest(request, method);
        else
            reply = network->sendCustomRequest(request, method, current->body);
        // The handler captures this reply, so that replyFinished() can tell it from the one
        // current at that time.
        QNetworkReply *started = reply;
        connect(started, &QNetworkReply::finished, this, [this, started] { replyFinished(started); });
    }

    // Created on first use, not in the constructor, which may run on another thread than the one
    // the manager must belong to.
    QNetworkAccessManager *networkManager() {
        if (!manager) {
            manager = new QNetworkAccessManager(this);
            connect(manager, &QNetworkAccessManager::authenticationRequired, this,
                    [this](QNetworkReply *challenged, QAuthenticator *authenticator) {
                        // Only the first challenge of a request is answered. A second one means
                        // that the server refused the credentials; leaving the authenticator
                        // unfilled ends the request with status 401 instead of trying the same
                        // password again.
                        if (challenged != reply || ++authenticationAttempts > 1 || user.isEmpty())
                            return;
                        authenticator->setUser(user);
                        authenticator->setPassword(password);
                    });
        }
        return manager;
    }

    void replyFinished(QNetworkReply *finished) {
        // Ignores a reply that is no longer the running one; finish() needs current to be set.
        if (finished != reply || !current)
            return;
        reply = nullptr;
        finished->deleteLater();

        WebDavOperation &operation = *current->operation;
        const QVariant status = finished->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Status 0 marks a request that got no HTTP answer at all, for example when the connection
        // failed.
        operation.m_statusCode = status.isValid() ? status.toInt() : 0;
        // An aborted reply, such as one that timed out, is already closed and cannot be read.
        if (finished->isOpen())
            operation.m_responseData = finished->readAll();
        operation.m_responseHeaders = finished->rawHeaderPairs();

        const QNetworkReply::NetworkError networkError = finished->error();
        const int code = operation.m_statusCode;
        if (!operation.hasResponse()) {
            // Qt reports its own transfer time-out as OperationCanceledError. The abort in
            // shutdown() never arrives here, because its signal is disconnected first, so a
            // cancelled reply counts as timed out.
            const bool timedOut =
                networkError == QNetworkReply::OperationCanceledError || networkError == QNetworkReply::TimeoutError;
            finish(WebDavError::transport(networkError, finished->errorString(), timedOut));
        } else if (code < 200 || code > 299) {
            // Tested before networkError because Qt sets an error for 4xx and 5xx answers too: a
            // 404 is thus reported with its status and not as a transport failure.
            finish(WebDavError::badServerResponse(
                code,
                QString::fromLatin1(finished->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray())));
        } else if (networkError != QNetworkReply::NoError) {
            // The status was fine but the body broke off: never hand out a partial body.
            const bool timedOut =
                networkError == QNetworkReply::OperationCanceledError || networkError == QNetworkReply::TimeoutError;
            finish(WebDavError::transport(networkError, finished->errorString(), timedOut));
        } else if (operation.method() == "PROPFIND") {
            // A 2xx status is not enough for PROPFIND: if the serializer returns no records, the
            // request fails with the serializer's error.
            Error error;
            const auto records = WebDavMultiStatusResponseSerializer::responseObjectForResponse(
                code, finished->header(QNetworkRequest::ContentTypeHeader).toByteArray(), operation.m_responseData,
                &error);
            if (records)
                finish(Error(), *records);
            else
                finish(error);
        } else {
            finish(Error());
        }
    }

    // Ends the current request, which must exist, with at most one callback: failure for a
    // non-null error, otherwise the success callback of its method.
    void finish(const Error &error, const QList<WebDavMultiStatusResponse> &records = {}) {
        // Moved out and cleared before the callback runs. A callback may then queue new requests,
        // and if it drops the client, shutdown() does not find this request and fail it a second
        // time.
        Request request = std::move(*current);
        current.reset();
        request.operation->m_finished = true;
        if (!error.isNull()) {
            if (request.failure)
                request.failure(request.operation, error);
        } else if (request.operation->method() == "PROPFIND") {
            if (request.multiStatusSuccess)
                request.multiStatusSuccess(request.operation, records);
        } else if (request.dataSuccess) {
            request.dataSuccess(request.operation, request.operation->m_responseData);
        }
        // The callback may have dropped the client; the queued call then never runs.
        QMetaObject::invokeMethod(
            this, [this] { startNext(); }, Qt::QueuedConnection);
    }

    QUrl baseUrl;
    // An empty user means that a challenge is left unanswered, even if a password is set.
    QString user;
    QString password;
    QNetworkRequest::CacheLoadControl cachePolicy = QNetworkRequest::PreferNetwork;
    std::chrono::milliseconds timeout = WebDavClient::DefaultTimeout;
    // Prefix to namespace address, declared on the root of each PROPFIND body. That body writes
    // the prefix D literally, so this entry has to stay.
    QMap<QString, QString> namespaces{{QStringLiteral("D"), QStringLiteral("DAV:")}};

    QNetworkAccessManager *manager = nullptr;
    QQueue<Request> queue;
    // Set from the moment a request leaves the queue until finish() or shutdown() takes it; while
    // it is set, nothing else starts.
    std::optional<Request> current;
    // Non-null only while a request is on the network. Whoever clears it, replyFinished() or
    // shutdown(), also schedules its deletion.
    QNetworkReply *reply = nullptr;
    int authenticationAttempts = 0;
    // Never reset: after shutdown() nothing more is sent.
    bool closed = false;
};

WebDavClient::WebDavClient(const QUrl &baseUrl) : m_private(new WebDavClientPrivate(baseUrl)) {}

WebDavClient::~WebDavClient() {
    // Deleted later: the client may be dropped from inside one of its own callbacks.
    if (QThread::currentThread() == m_private->thread()) {
        // Outstanding failure callbacks run here, inside the destructor; only the deletion waits
        // for the event loop.
        m_private->shutdown();
        m_private->deleteLater();
    } else {
        // The lambda runs later on the other thread, when this client is gone, so it captures the
        // private pointer and not the client.
        WebDavClientPrivate *doomed = m_private;
        QMetaObject::invokeMethod(doomed, [doomed] {
            doomed->shutdown();
            doomed->deleteLater();
        });
    }
}

QUrl WebDavClient::baseUrl() const {
    return m_private->baseUrl;
}

// Sends nothing by itself: the values are read when a server challenges a request, including one
// queued earlier.
void WebDavClient::setCredential(const QString &user, const QString &password) {
    m_private->user = user;
    m_private->password = password;
}

void WebDavClient::setCachePolicy(QNetworkRequest::CacheLoadControl policy) {
    m_private->cachePolicy = policy;
}

// Read when a request starts, so a change reaches requests still waiting in the queue but not the
// running one.
void WebDavClient::setTimeout(std::chrono::milliseconds timeout) {
    m_private->timeout = timeout;
}

std::chrono::milliseconds WebDavClient::timeout() const {
    return m_private->timeout;
}

QMap<QString, QString> WebDavClient::namespacesKeyedByAbbreviation() const {
    return m_private->namespaces;
}

// Takes an unencoded path and appends it to the base path with exactly one slash at the joint:
// base "/dav/" and "/My file.db" give "/dav/My%20file.db".
QUrl WebDavClient::urlForPlainPath(const QString &path) const {
    QString joined = m_private->baseUrl.path(QUrl::FullyDecoded);
    if (joined.endsWith(QLatin1Char('/')) && path.startsWith(QLatin1Char('/')))
        joined += path.mid(1);
    else if (joined.endsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('/')))
        joined += path;
    else
        joined += QLatin1Char('/') + path;
    QUrl url = m_private->baseUrl;
    url.setQuery(QString());
    url.setFragment(QString());
    // Encoding also covers the percent sign and the characters that would start a query or
    // fragment: "100%#1" becomes "100%25%231". Strict mode then takes the result as already
    // encoded.
    url.setPath(QString::fromLatin1(QUrl::toPercentEncoding(joined, PathAllowed)), QUrl::StrictMode);
    return url;
}

// Takes a path that is already percent-encoded and resolves it like a link. With base path
// "/dav/", "a.db" gives "/dav/a.db" while "/x/a.db" replaces the whole path; with base "/dav",
// "a.db" gives "/a.db".
QUrl WebDavClient::urlForEncodedPath(const QString &path) const {
    return m_private->baseUrl.resolved(QUrl(path, QUrl::TolerantMode));
}

// Names are inserted without escaping, so they must be plain local names of the DAV: namespace,
// such as "getetag". An empty list asks for all properties.
QByteArray WebDavClient::propfindBody(const QStringList &propertyNames) const {
    QString body = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><D:propfind");
    for (auto it = m_private->namespaces.cbegin(); it != m_private->namespaces.cend(); ++it)
        body += QStringLiteral(" xmlns:%1=\"%2\"").arg(it.key(), it.value());
    body += QLatin1Char('>');
    if (propertyNames.isEmpty()) {
        body += QStringLiteral("<D:allprop/>");
    } else {
        body += QStringLiteral("<D:prop>");
        for (const QString &name : propertyNames)
            body += QStringLiteral("<D:%1/>").arg(name);
        body += QStringLiteral("</D:prop>");
    }
    body += QStringLiteral("</D:propfind>");
    return body.toUtf8();
}

// The path is plain text here and in MKCOL; the other methods expect it percent-encoded. Mixing
// them up would encode a name twice or not at all.
WebDavClient::OperationPtr WebDavClient::PROPFIND(const QString &path, const QStringList &propertyNames, int depth,
                                                  MultiStatusSuccess success, Failure failure) {
    return m_private->enqueue("PROPFIND", urlForPlainPath(path), propfindBody(propertyNames),
                              {{"Depth", depthHeader(depth)}, {"Content-Type", "application/xml"}}, std::move(success),
                              {}, std::move(failure));
}

WebDavClient::OperationPtr WebDavClient::PUT(const QString &path, const QByteArray &data, DataSuccess success,
                                             Failure failure) {
    return m_private->enqueue("PUT", urlForEncodedPath(path), data, {}, {}, std::move(success), std::move(failure));
}

WebDavClient::OperationPtr WebDavClient::MKCOL(const QString &path, DataSuccess success, Failure failure) {
    return m_private->enqueue("MKCOL", urlForPlainPath(path), {}, {}, {}, std::move(success), std::move(failure));
}

WebDavClient::OperationPtr WebDavClient::GET(const QString &path, DataSuccess success, Failure failure) {
    return m_private->enqueue("GET", urlForEncodedPath(path), {}, {}, {}, std::move(success), std::move(failure));
}

// The Destination header needs a full address, so the target is resolved against the base just
// like the source. With overwrite false the server must refuse an existing target, which arrives
// as a failure.
WebDavClient::OperationPtr WebDavClient::MOVE(const QString &path, const QString &destination, bool overwrite,
                                              DataSuccess success, Failure failure) {
    return m_private->enqueue(
        "MOVE", urlForEncodedPath(path), {},
        {{"Destination", urlForEncodedPath(destination).toEncoded()}, {"Overwrite", overwrite ? "T" : "F"}}, {},
        std::move(success), std::move(failure));
}

// The path must be percent-encoded. On a collection, WebDAV's DELETE covers everything inside it
// as well.
WebDavClient::OperationPtr WebDavClient::DELETE(const QString &path, DataSuccess success, Failure failure) {
    return m_private->enqueue("DELETE", urlForEncodedPath(path), {}, {}, {}, std::move(success), std::move(failure));
}
