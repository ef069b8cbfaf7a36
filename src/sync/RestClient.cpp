/*
 * Sends HTTP requests through one shared network manager and turns each outcome into a Reply for
 * the caller's completion. send() checks the address and creates the State that the returned
 * Handle shares with the running request. start() issues one request and, when it finishes, either
 * delivers the reply or calls itself for the next step of a redirect. The State is pointed at the
 * newest network reply each time, so a Handle still reaches a request that has been redirected.
 */
#include "sync/RestClient.h"

#include "platform/DispatchQueue.h"
#include "sync/WebDavError.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>
#include <nlohmann/json.hpp>

// The pointer clears itself when the reply is deleted, so a late abort() finds nothing to stop.
// The flag tells the caller's abort from a timeout, as Qt can report both as a cancelled
// operation.
struct RestClient::Handle::State {
    QPointer<QNetworkReply> reply;
    bool aborted = false;
};

namespace {

// The count starts at 0, so a sixth redirect answer is handed to the caller as it came.
constexpr int redirectLimit = 5;

QNetworkAccessManager &networkManager() {
    Q_ASSERT_X(QThread::currentThread() == QCoreApplication::instance()->thread(), "RestClient",
               "requests start on the main thread");
    // A QObject belongs to the thread that creates it, so the first request must come from the
    // main thread. The application object owns the manager.
    static QNetworkAccessManager *manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

// Other 3xx codes, such as 304, are not followed and reach the caller as ordinary answers.
bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

void start(RestClient::Request request, RestClient::Completion completion,
           std::shared_ptr<RestClient::Handle::State> state, int redirects) {
    QNetworkRequest networkRequest(request.url);
    // Qt takes an int and reads 0 as no timeout, so the value is held between 1 and INT_MAX.
    networkRequest.setTransferTimeout(int(qBound<qint64>(1, request.transferTimeoutMs, qint64(INT_MAX))));
    // Qt 6 would otherwise follow redirects itself, before the code below could drop the
    // Authorization header.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    // get() is used only for a GET without a body; a GET with one goes out as a custom request.
    QNetworkReply *reply = request.body.isEmpty() && request.method == "GET"
                               ? networkManager().get(networkRequest)
                               : networkManager().sendCustomRequest(networkRequest, request.method, request.body);
    state->reply = reply;
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, request, completion, state, redirects]() mutable {
        // The reply is still emitting its signal here, so it may not be deleted at once.
        reply->deleteLater();
        RestClient::Reply answer;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        answer.status = status.isValid() ? status.toInt() : 0;
        answer.headers = reply->rawHeaderPairs();
        // An aborted reply is already closed, and reading a closed device only gives a warning.
        if (reply->isOpen())
            answer.body = reply->readAll();
        // Qt numbers connection errors up to UnknownNetworkError (99) and HTTP errors above it. A
        // 404 is error 203, so it passes as an answer with its status and body.
        const QNetworkReply::NetworkError error = reply->error();
        if (state->aborted) {
            answer = RestClient::Reply();
            answer.error = WebDavError::cancelled();
        } else if (!answer.hasResponse() ||
                   (error != QNetworkReply::NoError && error <= QNetworkReply::UnknownNetworkError)) {
            // No answer, or the body broke off: never hand out part of a body.
            const bool timedOut =
                error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError;
            // The caller's own abort was dealt with above, so a cancelled operation here is taken
            // as a timeout. The fresh Reply drops the status and any partial body.
            answer = RestClient::Reply();
            answer.error = WebDavError::transport(error, reply->errorString(), timedOut);
        } else if (request.followRedirects && isRedirect(answer.status) && redirects < redirectLimit) {
            // Location may be relative: /b/c received for /a/x leads to /b/c on the same host.
            const QUrl target = request.url.resolved(QUrl(QString::fromUtf8(answer.header("Location"))));
            if (target.scheme() == QLatin1String("https") || target.scheme() == QLatin1String("http")) {
                // What is left to compare is scheme, user info, host and port, so a change of port
                // alone drops the header. It stays dropped for later steps, even if one leads back
                // to the first origin.
                if (target.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment) !=
                    request.url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment))
                    request.headers.removeIf([](const auto &header) {
                        return header.first.compare("Authorization", Qt::CaseInsensitive) == 0;
                    });
                request.url = target;
                // A 303 asks for the result to be fetched with GET; the other codes repeat the
                // method and body.
                if (answer.status == 303) {
                    request.method = "GET";
                    request.body.clear();
                }
                // The next step takes over the completion, so this one must return without calling
                // it.
                start(std::move(request), std::move(completion), state, redirects + 1);
                return;
            }
        }
        completion(answer);
    });
}

} // namespace

// Header names compare without regard to case and the first match wins. An absent header and an
// empty one look the same.
QByteArray RestClient::Reply::header(const QByteArray &name) const {
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QByteArray();
}

void RestClient::Handle::abort() const {
    if (!m_state)
        return;
    // The flag must be set first, because aborting the reply can run the finished handler before
    // the call returns.
    m_state->aborted = true;
    if (m_state->reply)
        m_state->reply->abort();
}

RestClient::Handle RestClient::send(Request request, Completion completion) {
    Handle handle;
    handle.m_state = std::make_shared<Handle::State>();
    if (!request.url.isValid() ||
        (request.url.scheme() != QLatin1String("https") && request.url.scheme() != QLatin1String("http"))) {
        // Reported from the event loop, like every other outcome.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [completion] {
                Reply reply;
                reply.error = WebDavError::transport(QNetworkReply::ProtocolUnknownError,
                                                     QStringLiteral("The address is not valid."), false);
                completion(reply);
            },
            Qt::QueuedConnection);
        return handle;
    }
    start(std::move(request), std::move(completion), handle.m_state, 0);
    return handle;
}

std::optional<nlohmann::ordered_json> RestClient::jsonObject(const QByteArray &body) {
    nlohmann::ordered_json value =
        nlohmann::ordered_json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    // An empty body is not valid JSON and gives none too.
    if (value.is_discarded() || !value.is_object())
        return std::nullopt;
    return value;
}

// Spaces become %20, not a plus sign: the pairs (a, "b c") and (d, "e&f") give a=b%20c&d=e%26f.
QByteArray RestClient::formEncoded(const QList<QPair<QString, QString>> &fields) {
    QByteArray text;
    for (const auto &[name, value] : fields) {
        if (!text.isEmpty())
            text += '&';
        text += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return text;
}

QByteArray RestClient::jsonText(const nlohmann::ordered_json &value) {
    // dump() throws on a string that is not valid UTF-8.
    return QByteArray::fromStdString(value.dump());
}

std::optional<QString> RestClient::string(const nlohmann::ordered_json &object, const char *key) {
    if (!object.is_object())
        return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}
