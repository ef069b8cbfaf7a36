/*
 * Runs one browser sign-in at a time and the token requests behind it. authorize() opens the
 * listener, builds the authorization address and hands it to the browser; acceptConnections()
 * reads the redirect, and by default handleRedirect() checks it and trades the code for tokens
 * through requestTokens(). A set m_completion marks a sign-in in progress: finish() takes it out,
 * so it runs at most once, while cancel() drops it. State, verifier and redirect address belong to
 * one authorize() call and must last until the code is checked and sent. The refresh grant shares
 * requestTokens() but needs no client object.
 */
#include "sync/OAuthLoopbackClient.h"

#include "platform/Crypto.h"
#include "sync/CloudDriver.h"
#include "sync/SyncError.h"
#include "sync/SyncNames.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <mutex>
#include <nlohmann/json.hpp>

namespace {

// A browser's redirect is one short GET; anything longer is not one.
constexpr qsizetype requestHeadLimit = 16 * 1024;
// A connection that never finishes its request must not stay open for ever.
constexpr int idleConnectionMs = 30 * 1000;

const QByteArray finishedPage = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Kestrova</title></head>"
                                "<body><p>You can close this window and return to Kestrova.</p></body></html>";

// The URL-safe alphabet without padding needs no escaping in a query. 24 bytes become 32
// characters and 32 bytes become 43, the shortest verifier PKCE permits.
QString base64Url(const QByteArray &bytes) {
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

Error signInError(const QString &description) {
    return SyncError::error(SyncNames::ErrorCode::Authentication, description);
}

} // namespace

OAuthLoopbackClient::OAuthLoopbackClient(Settings settings, QObject *parent)
    : QObject(parent), m_settings(std::move(settings)) {}

OAuthLoopbackClient::~OAuthLoopbackClient() {
    cancel();
}

Seam<OAuthLoopbackClient::BrowserOpener> OAuthLoopbackClient::browserOpenerSeam("sign-in browser");

QString OAuthLoopbackClient::codeChallenge(const QString &verifier) {
    return base64Url(Crypto::sha256(verifier.toLatin1()));
}

// Stays true after the listener has closed, while the code is being exchanged, until finish() or
// cancel().
bool OAuthLoopbackClient::isAuthorizing() const {
    return static_cast<bool>(m_completion);
}

QUrl OAuthLoopbackClient::redirectUri() const {
    // m_redirectUri outlives the listener because the token request must repeat it, so the
    // listener decides whether the address is shown to callers.
    return m_server ? m_redirectUri : QUrl();
}

void OAuthLoopbackClient::setRedirectHandler(RedirectHandler handler) {
    m_redirectHandler = std::move(handler);
}

bool OAuthLoopbackClient::authorize(Completion completion, Error *error) {
    cancel();
    m_server = new QTcpServer(this);
    // Loopback only: the code must not be reachable from the network.
    if (!m_server->listen(QHostAddress::LocalHost, 0)) {
        closeListener();
        setError(error, signInError(SyncNames::OAuth::cannotListen));
        return false;
    }
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] { acceptConnections(); });
    m_redirectUri = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server->serverPort()));
    m_state = base64Url(Crypto::randomBytes(24));
    m_verifier = base64Url(Crypto::randomBytes(32));

    QUrl address = m_settings.authorizationUrl;
    // Starts from the query the configured address already has, so its own parameters are kept.
    QUrlQuery query(address);
    query.addQueryItem(QStringLiteral("client_id"), m_settings.clientId);
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    query.addQueryItem(QStringLiteral("redirect_uri"), m_redirectUri.toString());
    if (!m_settings.scopes.isEmpty())
        query.addQueryItem(QStringLiteral("scope"), m_settings.scopes.join(QLatin1Char(' ')));
    query.addQueryItem(QStringLiteral("state"), m_state);
    query.addQueryItem(QStringLiteral("code_challenge"), codeChallenge(m_verifier));
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    for (const auto &[name, value] : m_settings.authorizationParameters)
        query.addQueryItem(name, value);
    // Encode every reserved character of the values ("+" and "&" above all).
    QUrlQuery encoded;
    // QUrlQuery leaves a "+" as it is, and servers commonly read that as a space. Encoding the
    // decoded values by hand turns "a b+c" into "a%20b%2Bc".
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded))
        encoded.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(name)),
                             QString::fromLatin1(QUrl::toPercentEncoding(value)));
    address.setQuery(encoded.query(QUrl::FullyEncoded), QUrl::StrictMode);

    // None in a headless process: the sign-in then fails as it cannot open a browser.
    const BrowserOpener opener = browserOpenerSeam.copy();
    if (!opener || !opener(address)) {
        closeListener();
        setError(error, signInError(SyncNames::OAuth::cannotOpenBrowser));
        return false;
    }
    // Stored last: a start that fails reports through the return value and the error, and the
    // completion is not called.
    m_completion = std::move(completion);
    return true;
}

void OAuthLoopbackClient::acceptConnections() {
    // One signal may stand for several waiting connections, so the loop runs until none is left.
    while (QTcpSocket *socket = m_server ? m_server->nextPendingConnection() : nullptr) {
        // A pending socket is a child of the server. Without the new parent, deleting the listener
        // in closeListener() would take the socket with it before the browser has its answer.
        socket->setParent(this);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Counts from acceptance, whether or not data arrives. With the socket as context, the
        // timer does nothing once the socket is gone.
        QTimer::singleShot(idleConnectionMs, socket, &QTcpSocket::abort);
        // TCP may split the request head anywhere, so the pieces are gathered here across
        // readyRead signals.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            if (buffer->endsWith("\r\n\r\n") || buffer->size() > requestHeadLimit)
                return;
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0) {
                if (buffer->size() > requestHeadLimit)
                    socket->abort();
                return;
            }
            // Drops whatever follows the blank line and leaves the buffer ending in it. The check
            // at the top of this handler relies on that ending to ignore later data, so a
            // connection is answered once.
            buffer->truncate(end + 4);
            const QList<QByteArray> requestLine = buffer->left(buffer->indexOf("\r\n")).split(' ');
            // "GET /?code=a&state=b HTTP/1.1" splits into method, target and version. value()
            // gives an empty array for a missing part, so a malformed line ends up as a 404.
            const QByteArray target = requestLine.value(1);
            bool handled = false;
            // Cleared for each request, so that answerBrowser() does not show the reason of an
            // earlier one.
            m_refusal.clear();
            if (requestLine.value(0) == "GET" && target.startsWith('/')) {
                const QUrl url = m_redirectUri.resolved(QUrl::fromEncoded(target));
                // The handler may end the sign-in; the socket outlives it as a child of this.
                handled = m_redirectHandler ? m_redirectHandler(url) : handleRedirect(url);
            }
            answerBrowser(socket, handled);
        });
    }
}

void OAuthLoopbackClient::answerBrowser(QTcpSocket *socket, bool handled) const {
    QByteArray status = "200 OK";
    QByteArray type = "text/html; charset=utf-8";
    QByteArray body = finishedPage;
    QByteArray location;
    // The order matters: an unhandled request gets 404 before any refusal or success is
    // considered. The success answer means that the code was accepted for exchange; it does not
    // wait for the tokens.
    if (!handled) {
        status = "404 Not Found";
        type = "text/plain; charset=utf-8";
        body = "Not found";
    } else if (!m_refusal.isEmpty()) {
        status = "400 Bad Request";
        type = "text/plain; charset=utf-8";
        body = m_refusal.toUtf8();
    } else if (m_settings.successPageUrl.isValid() && !m_settings.successPageUrl.isEmpty()) {
        status = "302 Found";
        // Without a body the Content-Type lines are left out and Content-Length is 0.
        body.clear();
        location = "Location: " + m_settings.successPageUrl.toEncoded() + "\r\n";
    }
    QByteArray text = "HTTP/1.1 " + status + "\r\n" + location;
    if (!body.isEmpty())
        text += "Content-Type: " + type + "\r\nX-Content-Type-Options: nosniff\r\n";
    text += "Cache-Control: no-store\r\nContent-Length: " + QByteArray::number(body.size()) +
            "\r\nConnection: close\r\n\r\n" + body;
    socket->write(text);
    // Closes only after the pending bytes are written, where abort() would discard them. The
    // disconnected signal then deletes the socket.
    socket->disconnectFromHost();
}

bool OAuthLoopbackClient::handleRedirect(const QUrl &url) {
    // A connection accepted earlier can still deliver a request after the listener has closed.
    // m_exchanging keeps it from starting a second exchange while the first code is in use.
    if (!m_completion || m_exchanging || !m_redirectUri.isValid())
        return false;
    const QUrl base = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    if (base != m_redirectUri)
        return false;
    const QUrlQuery query(url);
    const QString state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    const QString refusal = query.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
    // A plain "GET /" stops here and leaves the sign-in waiting. A request with any one of the
    // three goes on and ends the listening.
    if (!query.hasQueryItem(QStringLiteral("state")) && code.isEmpty() && refusal.isEmpty())
        return false;

    closeListener();
    // Checked before the error and the code, so that neither is acted on unless the answer belongs
    // to this sign-in.
    if (!Crypto::constantTimeEquals(state.toUtf8(), m_state.toUtf8())) {
        refuse(SyncNames::OAuth::stateMismatch);
        return true;
    }
    if (!refusal.isEmpty()) {
        const QString description = query.queryItemValue(QStringLiteral("error_description"), QUrl::FullyDecoded);
        // "access_denied" with the description "Cancelled" becomes "access_denied: Cancelled".
        refuse(description.isEmpty() ? refusal : refusal + QStringLiteral(": ") + description);
        return true;
    }
    if (code.isEmpty()) {
        refuse(SyncNames::OAuth::noAuthorizationCode);
        return true;
    }
    m_exchanging = true;
    // The answer may arrive after the client has been deleted; the guarded pointer is then null
    // and the answer is dropped.
    QPointer<OAuthLoopbackClient> self(this);
    m_exchange = requestTokens(m_settings,
                               {{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                                {QStringLiteral("code"), code},
                                {QStringLiteral("redirect_uri"), m_redirectUri.toString()},
                                {QStringLiteral("client_id"), m_settings.clientId},
                                {QStringLiteral("code_verifier"), m_verifier}},
                               QString(), [self](const std::optional<OAuthTokens> &tokens, const Error &error) {
                                   if (self)
                                       self->finish(tokens, error);
                               });
    return true;
}

void OAuthLoopbackClient::cancel() {
    // Dropped before the abort, so a finish() that the abort might cause finds no completion to
    // call.
    m_completion = nullptr;
    m_exchanging = false;
    m_exchange.abort();
    m_exchange = RestClient::Handle();
    closeListener();
}

void OAuthLoopbackClient::closeListener() {
    if (!m_server)
        return;
    m_server->close();
    m_server->deleteLater();
    // Cleared at once because the pointer also tells whether the client is listening; the object
    // itself is deleted later by the event loop.
    m_server = nullptr;
}

void OAuthLoopbackClient::refuse(const QString &reason) {
    // The reason goes two ways: answerBrowser() shows it on the 400 page, and the completion gets
    // it as an error.
    m_refusal = reason;
    finish(std::nullopt, signInError(reason));
}

void OAuthLoopbackClient::finish(const std::optional<OAuthTokens> &tokens, const Error &error) {
    // The members are reset before the call, so the completion may start a new authorize() without
    // its state being wiped afterwards. The explicit null is needed because a moved-from
    // std::function has no specified content.
    Completion completion = std::move(m_completion);
    m_completion = nullptr;
    m_exchanging = false;
    m_state.clear();
    m_verifier.clear();
    if (completion)
        completion(tokens, error);
}

RestClient::Handle OAuthLoopbackClient::refresh(const Settings &settings, const QString &refreshToken,
                                                Completion completion) {
    QList<QPair<QString, QString>> fields{{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                                          {QStringLiteral("refresh_token"), refreshToken},
                                          {QStringLiteral("client_id"), settings.clientId}};
    if (!settings.scopes.isEmpty())
        fields.append({QStringLiteral("scope"), settings.scopes.join(QLatin1Char(' '))});
    // A token answer may leave out the refresh token, so the one just used goes along for
    // fromTokenResponse(). The code grant has none and passes an empty string.
    return requestTokens(settings, fields, refreshToken, std::move(completion));
}

RestClient::Handle OAuthLoopbackClient::requestTokens(const Settings &settings, QList<QPair<QString, QString>> fields,
                                                      const QString &previousRefreshToken, Completion completion) {
    // The fields come by value, so the secret is added to this request's list and not to the
    // caller's.
    if (!settings.clientSecret.isEmpty())
        fields.append({QStringLiteral("client_secret"), settings.clientSecret});
    RestClient::Request request;
    request.method = "POST";
    request.url = settings.tokenUrl;
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}, {"Accept", "application/json"}};
    request.body = RestClient::formEncoded(fields);
    request.transferTimeoutMs = settings.transferTimeoutMs;
    return RestClient::send(request, [completion, previousRefreshToken](const RestClient::Reply &reply) {
        if (!reply.hasResponse()) {
            completion(std::nullopt, reply.error);
            return;
        }
        const std::optional<nlohmann::ordered_json> answer = RestClient::jsonObject(reply.body);
        // Status 200 alone is not success: an answer that is not a JSON object, or that yields no
        // tokens, is reported as a sign-in error.
        if (reply.status == 200) {
            const std::optional<OAuthTokens> tokens =
                answer ? OAuthTokens::fromTokenResponse(*answer, previousRefreshToken) : std::nullopt;
            if (tokens)
                completion(tokens, Error());
            else
                completion(std::nullopt, signInError(SyncNames::OAuth::noAccessToken));
            return;
        }
        if (reply.status == 400 || reply.status == 401) {
            // RFC 6749 5.2: the grant was refused (expired, revoked, wrong client).
            QString description;
            if (answer) {
                // "invalid_grant" with the detail "Token expired" gives "invalid_grant: Token
                // expired"; when one of the two is missing, the other stands alone.
                description = RestClient::string(*answer, "error").value_or(QString());
                const QString detail = RestClient::string(*answer, "error_description").value_or(QString());
                if (!detail.isEmpty())
                    description += (description.isEmpty() ? QString() : QStringLiteral(": ")) + detail;
            }
            completion(std::nullopt, Error(SyncNames::OAuth::errorDomain, reply.status, description));
            return;
        }
        // Any other status, such as 500, gets a domain of its own, so callers can tell a failing
        // service from a refused grant.
        completion(std::nullopt, Error(SyncNames::OAuth::httpErrorDomain, reply.status, QString()));
    });
}

std::optional<OAuthTokens> OAuthLoopbackClient::refreshThroughDriver(CloudDriver &driver, const Settings &settings,
                                                                     const QString &refreshToken, Error *error) {
    Error refreshError;
    // Turns the callback of refresh() into a return value: the tokens travel through the bridge as
    // a QVariant, a failure as refreshError.
    const QVariant result = driver.performAsyncCallWithBlock(
        [settings, refreshToken](const CloudCall &call) {
            const RestClient::Handle handle =
                refresh(settings, refreshToken, [call](const std::optional<OAuthTokens> &tokens, const Error &failure) {
                    if (tokens)
                        call.complete(QVariant::fromValue(*tokens));
                    else
                        call.fail(failure);
                });
            // The handler keeps its own copy of the handle, so cancelling the call also aborts the
            // request.
            call.setCancelHandler([handle] { handle.abort(); });
        },
        &refreshError);
    // The type is checked as well, because value() on a QVariant of another type would return
    // default-constructed tokens.
    if (!refreshError.isNull() || !result.canConvert<OAuthTokens>()) {
        setError(error, refreshError);
        return std::nullopt;
    }
    return result.value<OAuthTokens>();
}
