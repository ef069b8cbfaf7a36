/*
 * Runs the extension's commands against the application's local server and hands each caller a
 * checked reply. A public command goes through command, which waits for shakeHands to settle on a
 * key, signs a request, lets a Fill encrypt its fields, sends it, lets a Process decrypt the reply
 * and then calls the completion. sendRequest picks the transport and turns a missing answer or a
 * failed verifier check into an error response. The key, the token and the handshake waiters are
 * shared between commands and have no lock, so the work stays on one thread and continues in
 * callbacks.
 */
#include "extension/SEClient.h"

#include "autofill/AutofillChannel.h"
#include "autofill/AutofillCipher.h"
#include "autofill/AutofillConstants.h"
#include "autofill/AutofillVerifier.h"
#include "extension/ExtensionConstants.h"
#include "extension/SESettingsModel.h"
#include "platform/KeychainStore.h"
#include "platform/NeverDestroyed.h"
#include "platform/PeerCredentials.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"

#include <QLocalSocket>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace {
// The length counts bytes before encoding: 32 bytes give 44 Base64 characters.
QString randomBase64(qint64 length) {
    return QString::fromLatin1(AutofillCipher::randomDataWithLength(length).toBase64());
}

// An unset or non-numeric variable fails the conversion, and "0" or "70000" fails the range check;
// each of these gives the default port. The check comes before the cast, which would otherwise
// wrap 70000 to 4464.
quint16 serverPort() {
    bool ok = false;
    const uint port = qEnvironmentVariable(AutofillConstants::portEnvironment).toUInt(&ok);
    return ok && port > 0 && port <= 65535 ? quint16(port) : AutofillConstants::port;
}
} // namespace

SEClient &SEClient::instance() {
    static NeverDestroyed<SEClient> client([] {
        return SEClient(KeychainStore::shared(), SESettingsModel::extensionDefaults(), SESettingsModel::instance());
    });
    return *client;
}

// The client id is drawn anew for each instance and is not stored. loadToken runs in the body
// because it needs the keychain and the defaults already set, and it may write to both.
SEClient::SEClient(std::shared_ptr<KeychainStore> keychain, UserDefaults &defaults, SESettingsModel &settings)
    : m_keychain(std::move(keychain)), m_defaults(&defaults), m_settings(&settings), m_clientId(randomBase64(32)),
      m_port(serverPort()), m_socketPath(AutofillChannel::clientSocketPath()) {
    loadToken();
}

// The network manager is owned through a raw pointer, so the source is left with null and its
// destructor deletes nothing. Callbacks of running requests hold the old this, so a move is sound
// only while no request is in flight.
SEClient::SEClient(SEClient &&other) noexcept
    : m_keychain(std::move(other.m_keychain)), m_defaults(other.m_defaults), m_settings(other.m_settings),
      m_network(std::exchange(other.m_network, nullptr)), m_token(std::move(other.m_token)),
      m_clientId(std::move(other.m_clientId)), m_key(std::move(other.m_key)),
      m_handshakeWaiters(std::move(other.m_handshakeWaiters)), m_port(other.m_port),
      m_socketPath(std::move(other.m_socketPath)) {}

// Defined here because the header only forward-declares QNetworkAccessManager, and delete needs
// the complete type.
SEClient::~SEClient() {
    delete m_network;
}

void SEClient::loadToken() {
    // Earlier versions kept the token in the settings in clear: move it once, and never leave it there.
    if (m_defaults->hasStoredObject(ExtensionSettingsKey::legacyToken)) {
        // The value is read before the entry is removed. A non-empty one goes through setToken
        // into the keychain and ends the load; an empty one is dropped and the keychain item is
        // read instead.
        const QString legacy = m_defaults->stringForKey(ExtensionSettingsKey::legacyToken);
        m_defaults->removeObject(ExtensionSettingsKey::legacyToken);
        m_defaults->synchronize();
        if (!legacy.isEmpty()) {
            setToken(legacy);
            return;
        }
    }
    // A failed read or an empty item leaves m_token without a value, the same state as a client
    // that never had a token.
    const KeychainStore::Result result =
        m_keychain->read(ExtensionConstants::keychainService, ExtensionConstants::keychainAccount);
    if (result.isSuccess() && !result.data.isEmpty())
        m_token = QString::fromUtf8(result.data);
}

// The member changes first and keeps the new value even if the keychain fails. Such a failure is
// only logged, so the token then holds for this process but may not be there at the next start.
void SEClient::setToken(const std::optional<QString> &token) {
    m_token = token;
    const KeychainStore::Result result =
        token ? m_keychain->write(ExtensionConstants::keychainService, ExtensionConstants::keychainAccount,
                                  token->toUtf8())
              : m_keychain->remove(ExtensionConstants::keychainService, ExtensionConstants::keychainAccount);
    if (result.status == KeychainStore::Status::Failed)
        std::fprintf(stderr, "kestrova-extension: keychain: %s\n", qPrintable(result.message));
}

// Created at the first TCP request, so a client that only uses the socket never makes one.
QNetworkAccessManager &SEClient::network() {
    if (!m_network)
        m_network = new QNetworkAccessManager();
    return *m_network;
}

// The request's nonce serves as the IV, so the fields of one request share it, and the reply is
// decrypted with it too.
std::optional<QString> SEClient::Sealed::encrypt(const std::optional<QString> &text) const {
    return AutofillCipher::encryptString(text, key, nonce());
}

// The copy is rebuilt from the account's JSON object, so only what that object carries reaches the
// request.
AFAccount SEClient::encryptedAccount(const AFAccount &account, const QString &key, const QString &iv) {
    AFAccount copy(account.JSONObject());
    copy.encryptWithKey(key, iv);
    return copy;
}

// --- handshake and transport

void SEClient::shakeHands(HandshakeCompletion completion) {
    // With a key at hand the server is first asked whether it still accepts it; without one there
    // is nothing to test. A command therefore takes two round trips, test or handshake and then
    // the command itself, and three when the test fails and a new handshake follows.
    if (!m_key) {
        makeNewHandshake(std::move(completion));
        return;
    }
    const QString key = *m_key;
    AutofillRequest request(AutofillCommand::testHandshake);
    AutofillVerifier::signRequest(request, key);
    sendRequest(request, key, [this, key, completion = std::move(completion)](const SEClientResponse &response) {
        // Any error counts as a lost key, also when the application gave no answer. In that case
        // the new handshake fails as well, and its error is the one the caller sees.
        if (response.hasError())
            makeNewHandshake(completion);
        else
            completion(response, key);
    });
}

void SEClient::makeNewHandshake(HandshakeCompletion completion) {
    // One handshake at a time: the server keeps one key, so a second one made meanwhile would leave
    // the first command signed with a key the server has already forgotten.
    m_handshakeWaiters.append(std::move(completion));
    // Only the first waiter starts the exchange. Later ones just queue, and the callback below
    // serves them with the same reply and key.
    if (m_handshakeWaiters.size() > 1)
        return;
    const QString key = randomBase64(32);
    AutofillRequest request(AutofillCommand::handshake);
    request.setKey(key);
    AutofillVerifier::signRequest(request, key);
    sendRequest(request, key, [this, key](const SEClientResponse &response) {
        // The key is kept only after its reply passed the verifier check. After a failure the
        // earlier value stays, so the next command tests that key again or, without one, starts a
        // new handshake.
        if (!response.hasError())
            m_key = key;
        // The list is emptied before the waiters run. A waiter that asks for another handshake
        // then finds it empty and starts one; with the old entries still there it would queue
        // behind an exchange that has already ended.
        const QList<HandshakeCompletion> waiters = std::exchange(m_handshakeWaiters, {});
        for (const HandshakeCompletion &waiter : waiters)
            waiter(response, key);
    });
}

// Takes the request by value, as the client id and the save-passwords setting are added to this
// copy. The key must be the one the request was signed with, because the reply is checked against
// it. The completion gets either a verified reply or an error response.
void SEClient::sendRequest(AutofillRequest request, const QString &key, Completion completion) {
    request.setClientId(m_clientId);
    request.setSavePasswords(m_settings->savePasswords());
    auto finish = [key, completion = std::move(completion)](bool answered, const QByteArray &data) {
        if (!answered) {
            completion(SEClientResponse::withError(Strings::localized(QStringLiteral("app_not_running_error"))));
            return;
        }
        const SEClientResponse response(AutofillResponse::fromData(data));
        // A reply that fails the check is replaced as a whole, so none of its content reaches the
        // caller. For the handshake test this error is what leads to a new key.
        if (!AutofillVerifier::verifyResponse(response, key)) {
            completion(SEClientResponse::withError(ExtensionConstants::restartBrowserError));
            return;
        }
        completion(response);
    };
    if (!m_socketPath.isEmpty())
        postOverSocket(request.data(), std::move(finish));
    else
        postOverTcp(request.data(), std::move(finish));
}

// The reply is the context of its own finished handler and deletes itself there through
// deleteLater, once control is back in the event loop.
void SEClient::postOverTcp(const QByteArray &body, Delivered delivered) {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_port);
    url.setPath(QStringLiteral("/"));
    QNetworkRequest http(url);
    http.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    http.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    http.setTransferTimeout(ExtensionConstants::requestTimeoutMs);
    QNetworkReply *reply = network().post(http, body);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, delivered = std::move(delivered)] {
        reply->deleteLater();
        // Having a status code is what counts as an answer, whatever the code is, so the body of
        // an HTTP error status is passed on as well. A refused connection has no code and is
        // reported as unanswered.
        const QByteArray data = reply->readAll();
        delivered(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid(), data);
    });
}

void SEClient::postOverSocket(const QByteArray &body, Delivered delivered) {
    // Qt's network access speaks no Unix-domain sockets: one request per connection, as the server
    // answers, is little enough HTTP to write here.
    auto *socket = new QLocalSocket();
    // The buffer and the flag are shared pointers because several handlers hold copies of them and
    // outlive this call.
    auto received = std::make_shared<QByteArray>();
    auto done = std::make_shared<bool>(false);
    // The single way out for close, error, peer check and timeout. Several of these can occur for
    // one request, so the flag lets only the first through and delivered runs once. The argument
    // says whether the received bytes may be used as a reply.
    const auto end = [socket, received, done, delivered = std::move(delivered)](bool read) {
        if (*done)
            return;
        *done = true;
        // Bytes may still wait in the socket when its closing is reported; without this last read
        // the end of the body could be lost.
        if (read)
            received->append(socket->readAll());
        // The handlers are cut off before abort, whose own signals would otherwise call back in
        // here. The socket has no parent, so this is also where it is given up for deletion.
        socket->disconnect();
        socket->abort();
        socket->deleteLater();
        // The body starts four bytes after the header's end: in "HTTP/1.1 200 OK\r\n\r\n{}" the
        // blank line is found at 15 and the body begins at 19. As over TCP, the status code is not
        // looked at.
        const qsizetype headerEnd = received->indexOf("\r\n\r\n");
        if (!read || !received->startsWith("HTTP/1.") || headerEnd < 0) {
            delivered(false, QByteArray());
            return;
        }
        delivered(true, received->mid(headerEnd + 4));
    };
    // The reply counts as complete when the connection closes, hence "Connection: close"; a
    // connection kept open would run into the timeout. The content length is the size in bytes, as
    // the body is already encoded.
    const QByteArray head = "POST / HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(m_port) +
                            "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                            "\r\nConnection: close\r\n\r\n";
    QObject::connect(socket, &QLocalSocket::connected, socket, [socket, head, body, end] {
        // A socket of another user (a folder that is not ours after all) hears nothing.
        if (!PeerCredentials::isSameUser(socket->socketDescriptor())) {
            end(false);
            return;
        }
        socket->write(head + body);
    });
    QObject::connect(socket, &QLocalSocket::readyRead, socket,
                     [socket, received] { received->append(socket->readAll()); });
    QObject::connect(socket, &QLocalSocket::disconnected, socket, [end] { end(true); });
    // The server closing its end is the normal finish of a reply and arrives as PeerClosedError,
    // so it is read like a disconnect. Other errors, such as a missing server, mean no answer.
    QObject::connect(socket, &QLocalSocket::errorOccurred, socket,
                     [end](QLocalSocket::LocalSocketError error) { end(error == QLocalSocket::PeerClosedError); });
    // The timer is bound to the socket and goes with it. On timeout a partly received reply is
    // discarded.
    QTimer::singleShot(ExtensionConstants::requestTimeoutMs, socket, [end] { end(false); });
    socket->connectToServer(m_socketPath);
}

// The frame shared by the commands. Fill writes the encrypted fields before sending, and Process
// decrypts the reply in place before the completion sees it. Each of the three may be empty. Since
// the handshake is asynchronous, fill runs after this call has returned and must own the values it
// uses.
void SEClient::command(const QString &type, Fill fill, Process process, Completion completion) {
    shakeHands([this, type, fill = std::move(fill), process = std::move(process),
                completion = std::move(completion)](const SEClientResponse &handshake, const QString &key) {
        if (handshake.hasError()) {
            if (completion)
                completion(handshake);
            return;
        }
        AutofillRequest request(type);
        AutofillVerifier::signRequest(request, key);
        // Sealed only refers to the request and the key, so it must not be kept beyond this
        // callback.
        Sealed sealed{request, key};
        if (fill)
            fill(sealed);
        // The reply's fields are decrypted with the nonce of the request, so a copy goes along to
        // the callback, where the request itself is gone.
        const QString nonce = sealed.nonce();
        sendRequest(request, key, [key, nonce, process, completion](const SEClientResponse &reply) {
            // The reply arrives const, and process needs a copy it can change. An error response
            // skips process, as there is nothing to decrypt.
            SEClientResponse response = reply;
            if (!response.hasError() && process)
                process(response, key, nonce);
            if (completion)
                completion(response);
        });
    });
}

// On a successful reply with a token, the decrypted token replaces the encrypted one in the
// response, so the completion sees it in clear. Other replies leave both the response and the held
// token as they are.
void SEClient::adoptToken(SEClientResponse &response, const QString &key, const QString &nonce) {
    if (!response.isSuccess() || !response.token())
        return;
    const std::optional<QString> token = AutofillCipher::decryptString(response.token(), key, nonce);
    response.setToken(token);
    // A token that cannot be decrypted, or is empty, does not overwrite the one held so far.
    if (token && !token->isEmpty())
        setToken(token);
}

// Copies the token now, at the time the command is issued; a token adopted while its handshake is
// still running does not change this command.
SEClient::Fill SEClient::withToken() const {
    return [token = m_token](Sealed &sealed) { sealed.request.setToken(sealed.encrypt(token)); };
}

// --- commands

void SEClient::canAuthorize(Completion completion) {
    command(AutofillCommand::canAuthorize, {}, {}, std::move(completion));
}

void SEClient::startAuthorization(Completion completion) {
    command(AutofillCommand::startAuthorization, {}, {}, std::move(completion));
}

// The token is adopted before the completion runs, so a command issued from there already carries
// it. The password and fast-unlock commands work the same way.
void SEClient::getAuthorizationResult(Completion completion) {
    command(
        AutofillCommand::getAuthorizationResult, {},
        [this](SEClientResponse &response, const QString &key, const QString &nonce) {
            adoptToken(response, key, nonce);
        },
        std::move(completion));
}

void SEClient::authenticateWithPassword(const QString &password, Completion completion) {
    command(
        AutofillCommand::authenticate,
        [password](Sealed &sealed) { sealed.request.setPassword(sealed.encrypt(password)); },
        [this](SEClientResponse &response, const QString &key, const QString &nonce) {
            adoptToken(response, key, nonce);
        },
        std::move(completion));
}

void SEClient::canFastUnlock(Completion completion) {
    command(AutofillCommand::canFastUnlock, {}, {}, std::move(completion));
}

void SEClient::fastUnlockWithSymbols(const QString &symbols, Completion completion) {
    command(
        AutofillCommand::fastUnlock,
        [symbols](Sealed &sealed) { sealed.request.setFastUnlock(sealed.encrypt(symbols)); },
        [this](SEClientResponse &response, const QString &key, const QString &nonce) {
            adoptToken(response, key, nonce);
        },
        std::move(completion));
}

namespace {
// Works on a copy of the list, so the decrypted accounts have to be set back into the response.
// Unsuccessful replies and replies without accounts pass unchanged.
void decryptAccounts(SEClientResponse &response, const QString &key, const QString &nonce) {
    if (!response.isSuccess() || !response.accounts())
        return;
    QList<AFAccount> accounts = *response.accounts();
    for (AFAccount &account : accounts)
        account.decryptWithKey(key, nonce);
    response.setAccounts(accounts);
}
} // namespace

void SEClient::getCards(Completion completion) {
    command(
        AutofillCommand::getCards, withToken(),
        [](SEClientResponse &response, const QString &key, const QString &nonce) {
            if (!response.isSuccess() || !response.cards())
                return;
            QList<AFCard> cards = *response.cards();
            for (AFCard &card : cards)
                card.decryptWithKey(key, nonce);
            response.setCards(cards);
        },
        std::move(completion));
}

// Needs two fields, so its Fill encrypts the host and then calls the one from withToken.
void SEClient::getAccountsForUrl(const QString &host, Completion completion) {
    const Fill token = withToken();
    command(
        AutofillCommand::getWebAccounts,
        [host, token](Sealed &sealed) {
            sealed.request.setUrl(sealed.encrypt(host));
            token(sealed);
        },
        [host](SEClientResponse &response, const QString &key, const QString &nonce) {
            // The host is put into the response in clear before the accounts are looked at, so a
            // refused reply names its page too. A transport error skips this step and comes
            // without it.
            response.setUrl(host);
            decryptAccounts(response, key, nonce);
        },
        std::move(completion));
}

void SEClient::getAllAccounts(Completion completion) {
    command(AutofillCommand::getAllAccounts, withToken(), decryptAccounts, std::move(completion));
}

void SEClient::getLogins(Completion completion) {
    command(
        AutofillCommand::getLogins, withToken(),
        [](SEClientResponse &response, const QString &key, const QString &nonce) {
            if (!response.isSuccess() || !response.logins())
                return;
            // A login that cannot be decrypted becomes an empty string instead of being left out,
            // so the list keeps its length and order.
            QStringList logins;
            for (const QString &login : *response.logins())
                logins.append(AutofillCipher::decryptString(login, key, nonce).value_or(QString()));
            response.setLogins(logins);
        },
        std::move(completion));
}

namespace {
// Every field of a writing command that names a page or an account travels encrypted, so the server,
// which decrypts them all, reads what the extension meant.
auto sealAccount(const AFAccount &account, const std::optional<QString> &url, const std::optional<QString> &href) {
    // The parameter is auto because Sealed is a private type of SEClient, which a free function
    // cannot name. An absent url or href leaves its field unset.
    return [account, url, href](auto &sealed) {
        if (url)
            sealed.request.setUrl(sealed.encrypt(url));
        if (href)
            sealed.request.setHref(sealed.encrypt(href));
        sealed.request.setAccount(SEClient::encryptedAccount(account, sealed.key, sealed.nonce()));
    };
}
} // namespace

// The Fill of the writing commands: the account, the page fields that are given and the token. The
// account is captured in clear and encrypted only once the handshake has supplied the key.
SEClient::Fill SEClient::writing(const AFAccount &account, const std::optional<QString> &url,
                                 const std::optional<QString> &href) const {
    return [seal = sealAccount(account, url, href), token = withToken()](Sealed &sealed) {
        seal(sealed);
        token(sealed);
    };
}

void SEClient::addAccount(const AFAccount &account, const QString &url, const QString &href, Completion completion) {
    command(AutofillCommand::addCard, writing(account, url, href), {}, std::move(completion));
}

void SEClient::formSubmit(const AFAccount &account, const QString &url, const QString &href, Completion completion) {
    command(AutofillCommand::formSubmit, writing(account, url, href), {}, std::move(completion));
}

void SEClient::assignAccount(const AFAccount &account, const QString &url, const QString &href, Completion completion) {
    command(AutofillCommand::assignAccount, writing(account, url, href), {}, std::move(completion));
}

void SEClient::changeAccountPassword(const AFAccount &account, Completion completion) {
    command(AutofillCommand::changePassword, writing(account, std::nullopt, std::nullopt), {}, std::move(completion));
}

void SEClient::changeSubmitForAccount(const AFAccount &account, const QString &url, Completion completion) {
    command(AutofillCommand::changeSubmit, writing(account, url, std::nullopt), {}, std::move(completion));
}

void SEClient::setAccountHasStar(const AFAccount &account, Completion completion) {
    command(AutofillCommand::setHasStar, writing(account, std::nullopt, std::nullopt), {}, std::move(completion));
}

// There is no command of its own for cards: an account with just the star, the card id and the
// database name goes out as setHasStar. The star sent is the card's current value, so the caller
// changes the card first.
void SEClient::setCardHasStar(const AFCard &card, Completion completion) {
    AFAccount account;
    account.setHasStar(card.hasStar());
    account.setCardId(card.cardId());
    account.setDatabaseName(card.databaseName());
    setAccountHasStar(account, std::move(completion));
}
