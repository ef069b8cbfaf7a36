/*
 * Runs the browser sign-in over one State object and posts the token requests. start() opens the
 * listener, makes two random values and hands the authorisation address to the opener; accept()
 * gathers a connection's bytes until the request head is complete, and handleRequest() checks it
 * and trades the code for a token through postTokenRequest(). refresh() uses that same function
 * directly, without a State. Socket and network callbacks hold State weakly, so they cannot act on
 * a destroyed flow, and a step that reaches an outcome reports it through finish().
 */
#include "GDriveDriverOAuth.h"

#include "Clock.h"
#include "Crypto.h"
#include "SyncNames.h"
#include "WebDavError.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <nlohmann/json.hpp>

namespace Names = SyncNames::GDrive;

namespace {

// A browser's redirect is one short GET; anything longer is not one.
constexpr qsizetype maxRedirectRequestSize = 16 * 1024;
constexpr int idleConnectionMs = 30 * 1000;

// 32 random bytes make 44 base64 characters, the last of them padding, so the token has 43. That
// is the shortest length PKCE allows for a verifier, and the URL alphabet needs no escaping in a
// query.
QByteArray randomToken() {
    return Crypto::randomBytes(32).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// A missing name and an empty value both come back as an empty string. Percent escapes are undone,
// so "a%20b" becomes "a b", while a plus sign stays a plus sign.
QString queryValue(const QUrlQuery &query, const QString &name) {
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

// The length counts UTF-8 bytes, not characters: "é" counts as 2, and a length taken from the
// QString would cut the page short.
QByteArray pageAnswer(int status, const QString &text) {
    const QByteArray body = text.toUtf8();
    return "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Bad Request") +
           "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\nCache-Control: no-store\r\n\r\n" + body;
}

QByteArray redirectAnswer(const QUrl &location) {
    return "HTTP/1.1 302 Found\r\nLocation: " + location.toEncoded() +
           "\r\nContent-Length: 0\r\nConnection: close\r\nCache-Control: no-store\r\n\r\n";
}

// Parsing is told not to throw, so a body that is not JSON leaves the text at the status. A 400
// with error "invalid_grant" and description "Expired" reads "invalid_grant: Expired"; with the
// description alone it reads "HTTP 400: Expired".
Error tokenAnswerError(int status, const QByteArray &body) {
    const nlohmann::json object = nlohmann::json::parse(body.toStdString(), nullptr, false);
    QString text = QStringLiteral("HTTP %1").arg(status);
    if (object.is_object()) {
        const auto code = object.find("error");
        if (code != object.end() && code->is_string())
            text = QString::fromStdString(code->get<std::string>());
        const auto description = object.find("error_description");
        if (description != object.end() && description->is_string())
            text += QStringLiteral(": ") + QString::fromStdString(description->get<std::string>());
    }
    // 400 and 401 are the server refusing the grant itself; other statuses say nothing about it.
    const QString domain = (status == 400 || status == 401) ? Names::tokenErrorDomain : Names::httpErrorDomain;
    return Error(domain, status, text);
}

// POSTs a form to the token endpoint; the answer becomes a token (kept refresh token: previous).
std::function<void()> postTokenRequest(QNetworkAccessManager *network, const QUrl &tokenUrl, const QByteArray &form,
                                       const GDriveDriverToken &previous, GDriveDriverOAuth::Completion completion) {
    QNetworkRequest request(tokenUrl);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("Accept", "application/json");
    request.setTransferTimeout(Names::transferTimeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply *reply = network->post(request, form);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, previous, completion] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = reply->readAll();
        if (status == 0) {
            completion(std::nullopt, WebDavError::transport(reply->error(), reply->errorString(), false));
            return;
        }
        if (status < 200 || status > 299) {
            completion(std::nullopt, tokenAnswerError(status, body));
            return;
        }
        const std::optional<GDriveDriverToken> token =
            GDriveDriverToken::fromTokenAnswer(body, Clock::nowMs(), previous);
        // A success status with an unusable body shares the domain of a refused grant; the code,
        // such as 200 against 400, tells them apart.
        if (!token) {
            completion(std::nullopt, Error(Names::tokenErrorDomain, status, Names::unreadableTokenAnswer));
            return;
        }
        completion(token, Error());
    });
    // The reply deletes itself after finishing, so the guarded pointer turns a late abort into
    // nothing. Aborting a running request still emits finished and so runs the completion; a
    // caller that does not want it has to drop it first, as cancel() does.
    return [pointer = QPointer<QNetworkReply>(reply)] {
        if (pointer)
            pointer->abort();
    };
}

} // namespace

// Owned by the flow alone, but a callback locks it for as long as it runs, so a completion may
// destroy the GDriveDriverOAuth object it came from. The state and verifier are fresh for each
// start().
struct GDriveDriverOAuth::State {
    Client client;
    QPointer<QNetworkAccessManager> network;
    std::unique_ptr<QTcpServer> listener;
    QByteArray state;
    QByteArray verifier;
    QString scope;
    Completion completion;
    std::function<void()> abortExchange;

    // The completion is moved out before it is called, so it runs once at most and may itself call
    // start() or cancel() on this flow.
    void finish(const std::optional<GDriveDriverToken> &token, const Error &error) {
        Completion done = std::move(completion);
        completion = nullptr;
        if (done)
            done(token, error);
    }

    void stopListening() {
        if (!listener)
            return;
        listener->close();
        // This may run inside the listener's own signal.
        listener.release()->deleteLater();
    }

    // disconnectFromHost() lets the written bytes go out before closing; abort() here would lose
    // the page.
    void answer(QTcpSocket *socket, const QByteArray &text) {
        socket->write(text);
        socket->disconnectFromHost();
    }

    // One request on the loopback listener; only a GET of the redirect path counts.
    void handleRequest(QTcpSocket *socket, const QByteArray &head, const std::weak_ptr<State> &self) {
        // value() gives an empty entry for a missing part, so a malformed line fails the test
        // below instead of reading out of range. "GET /?state=a&code=b HTTP/1.1" gives the path
        // "/" and the query.
        const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
        const QUrl target(QString::fromLatin1(requestLine.value(1)));
        if (requestLine.value(0) != "GET" || target.path() != QLatin1String("/") || !completion) {
            answer(socket, pageAnswer(404, QStringLiteral("Not found")));
            return;
        }
        const QUrlQuery query(target);
        const QByteArray receivedState = queryValue(query, QStringLiteral("state")).toUtf8();
        // The state is compared before the error or the code is looked at, so neither is acted on
        // unless the redirect belongs to this start(). A mismatch ends the flow, not just this
        // connection.
        if (!Crypto::constantTimeEquals(receivedState, state)) {
            answer(socket, pageAnswer(400, Names::stateMismatch));
            stopListening();
            finish(std::nullopt, Error(Names::authorizationErrorDomain, 1, Names::stateMismatch));
            return;
        }
        const QString errorCode = queryValue(query, QStringLiteral("error"));
        const QString code = queryValue(query, QStringLiteral("code"));
        if (!errorCode.isEmpty() || code.isEmpty()) {
            const QString text = errorCode.isEmpty() ? Names::noAuthorizationCode : errorCode;
            answer(socket, pageAnswer(400, text));
            stopListening();
            finish(std::nullopt, Error(Names::authorizationErrorDomain, 2, text));
            return;
        }
        answer(socket, client.successPageUrl.isValid() && !client.successPageUrl.isEmpty()
                           ? redirectAnswer(client.successPageUrl)
                           : pageAnswer(200, Names::successPageText));
        // Read while the listener still exists, since its port goes with it. The token endpoint
        // compares this address with the one in the authorisation request, so both must match,
        // down to the closing slash.
        const QString redirect = QStringLiteral("http://127.0.0.1:%1/").arg(listener->serverPort());
        stopListening();
        if (!network) {
            finish(std::nullopt, WebDavError::cancelled());
            return;
        }
        QList<std::pair<QString, QString>> form = {{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                                                   {QStringLiteral("code"), code},
                                                   {QStringLiteral("redirect_uri"), redirect},
                                                   {QStringLiteral("client_id"), client.clientId},
                                                   {QStringLiteral("code_verifier"), QString::fromLatin1(verifier)}};
        if (!client.clientSecret.isEmpty())
            form.append({QStringLiteral("client_secret"), client.clientSecret});
        abortExchange = postTokenRequest(network, client.tokenUrl, formEncoded(form), GDriveDriverToken(),
                                         [self](const std::optional<GDriveDriverToken> &token, const Error &error) {
                                             if (const std::shared_ptr<State> state = self.lock())
                                                 state->finish(token, error);
                                         });
    }

    void accept(const std::weak_ptr<State> &self) {
        while (listener) {
            QTcpSocket *socket = listener->nextPendingConnection();
            if (!socket)
                break;
            // The answer must outlive the listener, which closes as soon as the redirect is in.
            socket->setParent(nullptr);
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // A connection that never finishes its request must not stay open for ever.
            QTimer::singleShot(idleConnectionMs, socket, &QTcpSocket::abort);
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [self, socket, buffer] {
                buffer->append(socket->readAll());
                const std::shared_ptr<State> state = self.lock();
                // The size is checked before the end of the head is sought: 16384 bytes pass, and
                // one more drops the connection unanswered even if the head is complete.
                if (!state || buffer->size() > maxRedirectRequestSize) {
                    socket->abort();
                    return;
                }
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                // Bytes after the head, or a second request on the same connection, must not call
                // handleRequest() again.
                QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
                state->handleRequest(socket, buffer->left(end), self);
            });
        }
    }
};

GDriveDriverOAuth::GDriveDriverOAuth(Client client, QNetworkAccessManager *network) : d(std::make_shared<State>()) {
    d->client = std::move(client);
    d->network = network;
}

GDriveDriverOAuth::~GDriveDriverOAuth() {
    cancel();
}

// A flow already running is dropped first, without its completion being run. The listener has to
// be up before the address is built, because redirectUrl() reads the port the system chose in
// place of port 0.
bool GDriveDriverOAuth::start(const QString &scope, const BrowserOpener &openBrowser, Completion completion,
                              Error *error) {
    cancel();
    d->listener = std::make_unique<QTcpServer>();
    if (!d->listener->listen(QHostAddress::LocalHost, 0)) {
        setError(error, Error(Names::authorizationErrorDomain, 3,
                              Names::listenerFailed + QStringLiteral(": ") + d->listener->errorString()));
        d->listener.reset();
        return false;
    }
    const std::weak_ptr<State> self = d;
    QObject::connect(d->listener.get(), &QTcpServer::pendingConnectionAvailable, d->listener.get(), [self] {
        if (const std::shared_ptr<State> state = self.lock())
            state->accept(self);
    });
    d->state = randomToken();
    d->verifier = randomToken();
    d->scope = scope;
    d->completion = std::move(completion);

    QUrl url = d->client.authorizationUrl;
    QUrlQuery query(url);
    // Values are escaped before QUrlQuery sees them, since it leaves a plus sign as it is and a
    // server may read that as a space; "a+b" goes out as "a%2Bb".
    const auto add = [&query](const QString &name, const QString &value) {
        query.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add(QStringLiteral("response_type"), QStringLiteral("code"));
    add(QStringLiteral("client_id"), d->client.clientId);
    add(QStringLiteral("redirect_uri"), redirectUrl().toString());
    add(QStringLiteral("scope"), scope);
    add(QStringLiteral("state"), QString::fromLatin1(d->state));
    add(QStringLiteral("code_challenge"), QString::fromLatin1(codeChallenge(d->verifier)));
    add(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    if (openBrowser)
        openBrowser(url);
    return true;
}

// The completion is cleared first because aborting the exchange can emit finished at once, which
// would otherwise report an error to a caller that has cancelled. The abort function is moved out
// before it runs, so a nested call finds none to repeat.
void GDriveDriverOAuth::cancel() {
    d->completion = nullptr;
    d->stopListening();
    if (d->abortExchange) {
        std::function<void()> abort = std::move(d->abortExchange);
        d->abortExchange = nullptr;
        abort();
    }
}

QUrl GDriveDriverOAuth::redirectUrl() const {
    if (!d->listener)
        return QUrl();
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(d->listener->serverPort()));
}

// The old token goes along as the previous one, whose refresh token is kept. No State is involved,
// so cancel() does not stop this request; only the returned function does.
std::function<void()> GDriveDriverOAuth::refresh(QNetworkAccessManager *network, const Client &client,
                                                 const GDriveDriverToken &token, Completion completion) {
    QList<std::pair<QString, QString>> form = {{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                                               {QStringLiteral("refresh_token"), token.refreshToken},
                                               {QStringLiteral("client_id"), client.clientId}};
    if (!client.clientSecret.isEmpty())
        form.append({QStringLiteral("client_secret"), client.clientSecret});
    return postTokenRequest(network, client.tokenUrl, formEncoded(form), token, std::move(completion));
}

// The digest is taken over the verifier's text, as later sent in code_verifier, not over the
// random bytes behind it. Its 32 bytes become 43 characters.
QByteArray GDriveDriverOAuth::codeChallenge(const QByteArray &verifier) {
    return Crypto::sha256(verifier).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Names and values are escaped but the separators are not, so ("a", "b c") and ("d", "e&f") give
// "a=b%20c&d=e%26f". An empty list gives an empty body.
QByteArray GDriveDriverOAuth::formEncoded(const QList<std::pair<QString, QString>> &parameters) {
    QByteArray form;
    for (const auto &[name, value] : parameters) {
        if (!form.isEmpty())
            form += '&';
        form += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return form;
}
