/*
 * Talks to OneDrive through Graph requests that carry a bearer token kept in memory under a mutex.
 * Sign-in or prepare() obtains that token, so one of them has to succeed before the file
 * operations can work. An operation builds its request and hands it to performAuthorized(), which
 * runs the asynchronous call and refreshes the token once after a 401. Replies then become
 * revisions, bytes or names, and handleError() turns a refused authorization into an error that
 * asks for a new sign-in. The account identifier in the configuration links a database to its
 * stored tokens.
 */
#include "sync/MsGraphDriver.h"

#include "platform/DispatchQueue.h"
#include "platform/UserDefaults.h"
#include "storage/DatabaseConfig.h"
#include "storage/DatabaseUtils.h"
#include "storage/StorageConstants.h"
#include "sync/Cloud.h"
#include "sync/CloudDriverRegistry.h"
#include "sync/MsGraphLargeFileUploadTask.h"
#include "sync/SyncError.h"
#include "sync/SyncNames.h"
#include "sync/WebDavError.h"

#include <QDebug>
#include <QUuid>
#include <nlohmann/json.hpp>

namespace MsGraphNames = SyncNames::MsGraph;

namespace {

// Both texts go into one arg() call, so a percent sign followed by digits in the place is not
// taken for a placeholder when the description is filled in.
void logConsole(const QString &place, const QString &description) {
    qWarning().noquote() << QStringLiteral("%1: %2").arg(place, description);
}

// A setting stored as an empty text counts as unset and gives the fallback.
QString setting(const QString &key, const QString &fallback) {
    const QString value = UserDefaults::standard().stringForKey(key);
    return value.isEmpty() ? fallback : value;
}

// Encodes a slash as well, so a name stays a single path segment: "my db" becomes "my%20db" and
// "a/b" becomes "a%2Fb".
QString encodedSegment(const QString &name) {
    return QString::fromLatin1(QUrl::toPercentEncoding(name));
}

// The status is the error code and the description stays empty; places that log such an error
// therefore fall back to its toString().
Error httpError(int status) {
    return Error(MsGraphNames::httpErrorDomain, status, QString());
}

bool isHttpError(const Error &error, int status) {
    return error.domain == MsGraphNames::httpErrorDomain && error.code == status;
}

// The identity platform's home-account identifier: object id and tenant id from the ID token.
QString homeAccountIdentifier(const OAuthTokens &tokens) {
    // An ID token is three base64url parts joined by dots, header, payload and signature; section
    // 1 is the payload with the claims. An oid of "a1" and a tid of "b2" give the key "a1.b2". If
    // either is missing, the subject claim serves instead, and an unreadable payload falls through
    // to the random key below.
    const std::optional<QString> idToken = RestClient::string(tokens.extra(), "id_token");
    if (idToken) {
        const QByteArray payload =
            QByteArray::fromBase64(idToken->section(QLatin1Char('.'), 1, 1).toLatin1(), QByteArray::Base64UrlEncoding);
        if (const auto claims = RestClient::jsonObject(payload)) {
            const QString oid = RestClient::string(*claims, "oid").value_or(QString());
            const QString tid = RestClient::string(*claims, "tid").value_or(QString());
            if (!oid.isEmpty() && !tid.isEmpty())
                return oid + QLatin1Char('.') + tid;
            if (const auto subject = RestClient::string(*claims, "sub"); subject && !subject->isEmpty())
                return *subject;
        }
    }
    // Without an ID token the tokens still need a key of their own.
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Sends one Graph request for a bridged call: status 200 completes it with the reply, any other
// status fails it with "http_error", a transport failure with its own error.
void startDataTask(const CloudCall &call, RestClient::Request request, const QString &accessToken) {
    // The request is a copy, so the header never gets into the caller's request. A second attempt
    // after a refresh therefore starts without the old token and carries exactly one Authorization
    // header.
    request.headers.push_back({"Authorization", "Bearer " + accessToken.toUtf8()});
    request.headers.push_back({"Accept", "application/json"});
    const RestClient::Handle handle = RestClient::send(request, [call](const RestClient::Reply &reply) {
        if (!reply.hasResponse())
            call.fail(reply.error);
        else if (reply.status == 200)
            call.complete(QVariant::fromValue(reply));
        else
            call.fail(httpError(reply.status));
    });
    call.setCancelHandler([handle] { handle.abort(); });
}

} // namespace

MsGraphDriver::MsGraphDriver(Cloud &cloud) : CloudDriver(cloud) {}

MsGraphDriver::~MsGraphDriver() {
    // The client belongs to the main thread, while the driver may be destroyed on another one. In
    // that case the deletion is queued to the client's own thread; the raw pointer is captured
    // because the QPointer member is gone by the time it runs.
    if (m_identityApplication) {
        OAuthLoopbackClient *client = m_identityApplication;
        if (DispatchQueue::isMainThread()) {
            delete client;
        } else {
            QMetaObject::invokeMethod(client, [client] { delete client; });
        }
    }
}

// Settings

QString MsGraphDriver::serviceRoot() {
    // Callers append paths that begin with a slash, so all trailing slashes are dropped: "root//"
    // becomes "root".
    QString root = setting(MsGraphNames::serviceRootSetting, MsGraphNames::defaultServiceRoot);
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root;
}

QString MsGraphDriver::remoteFileName(const QString &fileName) {
    return fileName;
}

// Addresses the item by its path below the application folder. The path is left open at the end so
// that callers can append a query, or ":/content" for the bytes. Both values go into a single
// arg() call: with chained calls the "%20" of an encoded space could be taken for a placeholder.
QString MsGraphDriver::itemPath(const QString &fileName) {
    return serviceRoot() + QStringLiteral("/me/drive/special/%1:/%2")
                               .arg(MsGraphNames::appFolder, encodedSegment(remoteFileName(fileName)));
}

const QStringList &MsGraphDriver::fullScopes() {
    static const QStringList scopes{QStringLiteral("User.Read"), QStringLiteral("Files.ReadWrite.AppFolder"),
                                    QStringLiteral("Files.ReadWrite")};
    return scopes;
}

const QStringList &MsGraphDriver::reducedScopes() {
    static const QStringList scopes{QStringLiteral("User.Read"), QStringLiteral("Files.ReadWrite.AppFolder")};
    return scopes;
}

// The parameter hides the static method of the same name, hence the qualified call below. Sign-in
// passes true, while a refresh passes the stored flag, so that it asks for the same scope set the
// account was granted.
OAuthLoopbackClient::Settings MsGraphDriver::oauthSettings(bool fullScopes) {
    OAuthLoopbackClient::Settings settings;
    settings.authorizationUrl =
        QUrl(setting(MsGraphNames::authorizationUrlSetting, MsGraphNames::defaultAuthorizationUrl));
    settings.tokenUrl = QUrl(setting(MsGraphNames::tokenUrlSetting, MsGraphNames::defaultTokenUrl));
    settings.clientId = UserDefaults::standard().stringForKey(MsGraphNames::clientIdSetting);
    // The refresh token and the ID token (which names the account) come only with these.
    settings.scopes =
        (fullScopes ? MsGraphDriver::fullScopes() : reducedScopes()) +
        QStringList{QStringLiteral("offline_access"), QStringLiteral("openid"), QStringLiteral("profile")};
    return settings;
}

std::optional<QString> MsGraphDriver::accountIdentifier() const {
    return config().stringValueForKey(Storage::ConfigKey::msgraphAccountId);
}

void MsGraphDriver::setAccountIdentifier(const std::optional<QString> &identifier) {
    config().setStringValue(identifier, Storage::ConfigKey::msgraphAccountId);
}

bool MsGraphDriver::isFullScopes() const {
    return config().boolValueForKey(Storage::ConfigKey::msgraphFullScopes, Storage::ConfigDefault::msgraphFullScopes);
}

void MsGraphDriver::setIsFullScopes(bool isFullScopes) {
    config().setBoolValue(isFullScopes, Storage::ConfigKey::msgraphFullScopes);
}

// Joins two stores: the configuration names the account and the keychain holds its tokens. An
// empty identifier counts as signed out, and an identifier whose tokens are no longer stored also
// gives none.
std::optional<OAuthTokens> MsGraphDriver::account() const {
    const std::optional<QString> identifier = accountIdentifier();
    if (!identifier || identifier->isEmpty())
        return std::nullopt;
    return OAuthTokens::load(MsGraphNames::keychainService, *identifier);
}

// Takes the account identifier from the application-wide defaults into this database's
// configuration. With no old value the identifier is cleared, so the database counts as signed
// out.
void MsGraphDriver::migrate() {
    const QString old = UserDefaults::standard().stringForKey(MsGraphNames::oldAccountIdKey);
    setAccountIdentifier(old.isEmpty() ? std::nullopt : std::optional<QString>(old));
}

// Sign-in

void MsGraphDriver::authenticateFromController(QObject *) {
    // Interactive sign-in always asks for the full scopes; authenticationDidEnd() relies on this
    // when it records them as granted.
    const OAuthLoopbackClient::Settings settings = oauthSettings(true);
    // Without a client identifier no authorization request can be made, so the failure is reported
    // at once and an earlier sign-in that is still running is left alone.
    if (settings.clientId.isEmpty()) {
        logConsole(MsGraphNames::authenticationSpot, SyncNames::invalidSettings);
        cloud().driverAuthenticationDidFailWithError(
            SyncError::error(SyncNames::ErrorCode::Authentication, SyncNames::invalidSettings));
        return;
    }
    if (m_identityApplication) {
        // The earlier sign-in ends here, so that a late answer to it cannot report.
        m_identityApplication->cancel();
        m_identityApplication->deleteLater();
    }
    OAuthLoopbackClient::Settings interactive = settings;
    // Makes the identity platform offer the account choice even when the browser already has a
    // session; otherwise it could silently reuse that account.
    interactive.authorizationParameters.push_back({QStringLiteral("prompt"), QStringLiteral("select_account")});
    interactive.transferTimeoutMs = requestTimeoutMs();
    m_identityApplication = new OAuthLoopbackClient(interactive);
    // A sign-in that cannot even start is reported from here, with the reason authorize() gives;
    // one that has started reports through authenticationDidEnd().
    Error startError;
    if (!m_identityApplication->authorize([this](const std::optional<OAuthTokens> &tokens,
                                                 const Error &error) { authenticationDidEnd(tokens, error); },
                                          &startError)) {
        logConsole(MsGraphNames::authenticationSpot, startError.description);
        cloud().driverAuthenticationDidFailWithError(startError);
    }
}

void MsGraphDriver::cancelAuthentication() {
    if (m_identityApplication)
        m_identityApplication->cancel();
}

// Ends the interactive sign-in. The tokens are stored before the identifier that refers to them,
// so the configuration does not name an account whose tokens have yet to be saved.
void MsGraphDriver::authenticationDidEnd(const std::optional<OAuthTokens> &tokens, const Error &error) {
    if (!tokens) {
        logConsole(MsGraphNames::authenticationSpot, error.description);
        cloud().driverAuthenticationDidFailWithError(error);
        return;
    }
    const QString identifier = homeAccountIdentifier(*tokens);
    OAuthTokens::save(MsGraphNames::keychainService, identifier, *tokens);
    setAccountIdentifier(identifier);
    setIsFullScopes(true);
    {
        std::lock_guard lock(m_mutex);
        m_accessToken = tokens->accessToken;
        m_client = true;
    }
    // Called after the lock has been released: the mutex is not recursive, so a call back into the
    // driver that needs the token would otherwise deadlock.
    cloud().driverAuthenticationDidComplete();
}

// Tokens

void MsGraphDriver::setAccessToken(const QString &token) {
    std::lock_guard lock(m_mutex);
    m_accessToken = token;
}

// Returns a copy made under the lock, so a refresh on another thread cannot change it while a
// request is being built. Callers tell a missing token by the error.
QString MsGraphDriver::authenticationToken(Error *error) const {
    std::lock_guard lock(m_mutex);
    if (m_accessToken.isEmpty()) {
        setError(error, Error(MsGraphNames::errorDomain, std::numeric_limits<int>::max(),
                              MsGraphNames::failedToProvideAuthToken));
        return QString();
    }
    return m_accessToken;
}

// Trades the stored refresh token for a new access token. On success the new tokens go both to the
// keychain, where other databases with the same account find them, and to memory, where the next
// request reads them. On failure the caller gets an error that separates "try again later" from
// "sign in again".
bool MsGraphDriver::refreshAccessToken(Error *error) {
    const std::optional<QString> identifier = accountIdentifier();
    const std::optional<OAuthTokens> cached = account();
    // With no account, no stored tokens or no refresh token there is nothing to send, so this asks
    // for a new sign-in without going to the network.
    if (!identifier || !cached || cached->refreshToken.isEmpty()) {
        setError(error, SyncError::error(SyncNames::ErrorCode::Authentication, SyncNames::failedToRefreshToken));
        return false;
    }
    OAuthLoopbackClient::Settings settings = oauthSettings(isFullScopes());
    settings.transferTimeoutMs = requestTimeoutMs();
    Error refreshError;
    std::optional<OAuthTokens> refreshed =
        OAuthLoopbackClient::refreshThroughDriver(*this, settings, cached->refreshToken, &refreshError);
    if (refreshed) {
        OAuthTokens &tokens = *refreshed;
        // Keep what the first sign-in learnt (the ID token) when a refresh does not repeat it.
        tokens.keepExtrasFrom(*cached);
        OAuthTokens::save(MsGraphNames::keychainService, *identifier, tokens);
        setAccessToken(tokens.accessToken);
        return true;
    }

    logConsole(MsGraphNames::silentAuthSpot, refreshError.description);
    // Copied before refreshError is replaced, so that the mapped error still carries the original
    // cause. An error that fits neither branch below is passed on as it is.
    const auto underlying = std::make_shared<Error>(refreshError);
    if (refreshError.domain == WebDavError::NetworkDomain ||
        SyncError::isSyncError(refreshError, SyncNames::ErrorCode::Transient))
        // No connection, or no answer in time: the account stays signed in and the sync is retried.
        refreshError = SyncError::error(SyncNames::ErrorCode::Transient, SyncNames::failedToRefreshToken, underlying);
    else if (refreshError.domain == SyncNames::OAuth::errorDomain)
        // The identity platform refused the refresh token: only a new sign-in helps.
        refreshError =
            SyncError::error(SyncNames::ErrorCode::Authentication, SyncNames::failedToRefreshToken, underlying);
    setError(error, refreshError);
    return false;
}

// Readies the driver for a sync. The old token is dropped first, so the check further down can
// only succeed with a token obtained by this call and not with one left from an earlier sync or
// another account.
bool MsGraphDriver::prepare(Error *error) {
    setAccessToken(QString());
    // A failed refresh returns its own error, so a lost connection stays a transient failure.
    // Without an account the refresh is skipped, the token remains empty and the call ends in the
    // authentication error below.
    if (account()) {
        if (!refreshAccessToken(error))
            return false;
    }
    Error tokenError;
    if (!authenticationToken(&tokenError).isEmpty()) {
        std::lock_guard lock(m_mutex);
        m_client = true;
        return true;
    }
    setError(error, SyncError::error(SyncNames::ErrorCode::Authentication, SyncNames::failedToRefreshToken));
    return false;
}

// With the identifier gone account() gives none, so a later prepare() fails until someone signs in
// again.
void MsGraphDriver::reset() {
    setAccountIdentifier(std::nullopt);
    std::lock_guard lock(m_mutex);
    m_client = false;
}

// Requests

QVariant MsGraphDriver::performAuthorized(const Starter &start, Error *error) {
    // Runs at most twice. For example, a first 401 leads to a refresh and attempt 1, which reads
    // the new token at the top of the loop; a 401 on attempt 1 no longer meets the condition and
    // is returned to the caller. Errors other than 401 end the loop at once, without a refresh.
    for (int attempt = 0;; ++attempt) {
        Error callError;
        const QString token = authenticationToken(&callError);
        if (!callError.isNull()) {
            setError(error, callError);
            return QVariant();
        }
        const QVariant result =
            performAsyncCallWithBlock([start, token](const CloudCall &call) { start(call, token); }, &callError);
        // The token is checked by use and not by its age, so the service's 401 is the sign that it
        // has expired.
        if (attempt == 0 && isHttpError(callError, 401)) {
            // The access token ran out mid-way: one refresh, one more try.
            Error refreshError;
            if (!refreshAccessToken(&refreshError)) {
                // A refused refresh keeps the refused request's meaning: sign in again.
                setError(error, refreshError.domain == SyncNames::errorDomain ? refreshError : callError);
                return QVariant();
            }
            continue;
        }
        setError(error, callError);
        return result;
    }
}

// None with a null error means that the service answered 200 but the body was not a JSON object.
// Callers have to check the error first and then the value.
std::optional<nlohmann::ordered_json> MsGraphDriver::executeDataTaskWithRequest(const GraphRequest &request,
                                                                                Error *error) {
    Error callError;
    const QVariant result = performAuthorized(
        [request](const CloudCall &call, const QString &token) { startDataTask(call, request, token); }, &callError);
    if (!callError.isNull()) {
        setError(error, callError);
        return std::nullopt;
    }
    return RestClient::jsonObject(result.value<RestClient::Reply>().body);
}

// Changes the error in place and leaves every status except 401 and 403 as it was. By the time a
// 401 gets here performAuthorized() has already tried a refresh, so only a new sign-in is left.
void MsGraphDriver::handleError(Error *error, const QString &spot) {
    if (!error || error->isNull())
        return;
    logConsole(spot, error->description.isEmpty() ? error->toString() : error->description);
    if (isHttpError(*error, 401) || isHttpError(*error, 403))
        *error = SyncError::error(SyncNames::ErrorCode::Authentication, QString());
}

// Prefers the hash because it depends on the content alone, while the modification time can move
// without a change to the bytes. Reading a revision and uploading a file both come through here,
// so the two sides of a comparison are formed by the same rule. A missing item gives none without
// an error; callers rule that case out beforehand.
std::optional<QString> MsGraphDriver::revisionFromItem(const std::optional<nlohmann::ordered_json> &item,
                                                       Error *error) {
    if (!item)
        return std::nullopt;
    const auto file = item->find("file");
    if (file != item->end() && file->is_object()) {
        const auto hashes = file->find("hashes");
        if (hashes != file->end() && hashes->is_object()) {
            if (const auto sha1 = RestClient::string(*hashes, "sha1Hash"))
                return sha1;
        }
    }
    if (const auto modified = RestClient::string(*item, "lastModifiedDateTime"))
        return modified;
    setError(error, SyncError::error(SyncNames::ErrorCode::Transient, MsGraphNames::failedToGetFileRevision));
    return std::nullopt;
}

// File operations

std::optional<QString> MsGraphDriver::fileRevision(const QString &fileName, Error *error) {
    GraphRequest request;
    request.url = QUrl(itemPath(fileName) + QLatin1Char('?') + MsGraphNames::itemSelect);
    request.transferTimeoutMs = requestTimeoutMs();
    Error requestError;
    const std::optional<nlohmann::ordered_json> item = executeDataTaskWithRequest(request, &requestError);
    if (requestError.isNull()) {
        if (!item) {
            // A 200 without a readable item is not "no file": an upload would replace a stored copy.
            Error unreadable = SyncError::error(SyncNames::ErrorCode::Transient, MsGraphNames::failedToGetFileRevision);
            logConsole(MsGraphNames::getFileRevisionSpot, unreadable.description);
            setError(error, unreadable);
            return std::nullopt;
        }
        return revisionFromItem(item, error);
    }
    // A missing file is an ordinary answer, for instance before the first upload, so it is neither
    // logged nor reported.
    if (isHttpError(requestError, 404))
        return std::nullopt;
    handleError(&requestError, MsGraphNames::getFileRevisionSpot);
    setError(error, requestError);
    return std::nullopt;
}

std::optional<QByteArray> MsGraphDriver::downloadFile(const QString &fileName, Error *error) {
    GraphRequest request;
    request.url = QUrl(itemPath(fileName) + QStringLiteral(":/content"));
    // The service answers with a redirect to a pre-authorised address; the token stays behind.
    request.followRedirects = true;
    request.transferTimeoutMs = requestTimeoutMs();
    Error requestError;
    // Goes to performAuthorized() directly because the body is the file itself;
    // executeDataTaskWithRequest() would try to parse it as JSON.
    const QVariant result = performAuthorized(
        [request](const CloudCall &call, const QString &token) { startDataTask(call, request, token); }, &requestError);
    if (!requestError.isNull()) {
        handleError(&requestError, MsGraphNames::downloadFileSpot);
        setError(error, requestError);
        return std::nullopt;
    }
    return result.value<RestClient::Reply>().body;
}

std::optional<QString> MsGraphDriver::overwriteFile(const QString &fileName, const QByteArray &data, Error *error) {
    return uploadFile(fileName, data, error);
}

// Uploads in two stages inside one bridged call: a request that opens the upload session, then the
// task that sends the bytes. A 401 while opening the session or from the upload itself makes
// performAuthorized() start both stages again with a fresh token.
std::optional<QString> MsGraphDriver::uploadFile(const QString &fileName, const QByteArray &data, Error *error) {
    const QString filePath = itemPath(fileName);
    const qint64 timeoutMs = requestTimeoutMs();
    Error requestError;
    const QVariant result = performAuthorized(
        [filePath, data, timeoutMs](const CloudCall &call, const QString &token) {
            // These three are shared between the cancel handler and the callbacks, which outlive
            // this block. Which of them matters depends on the stage: the session handle while the
            // session is being opened, the running task afterwards, and the flag for a reply
            // already under way.
            auto cancelled = std::make_shared<bool>(false);
            auto session = std::make_shared<RestClient::Handle>();
            auto running = std::make_shared<std::shared_ptr<MsGraphLargeFileUploadTask>>();
            call.setCancelHandler([cancelled, session, running] {
                *cancelled = true;
                session->abort();
                if (*running)
                    (*running)->cancel();
            });
            // Only this client adds the token. The segments go through the plain RestClient::send
            // passed beside it, because the upload address of a session carries its own
            // authorization.
            const auto sessionClient = [token, session](const RestClient::Request &request,
                                                        RestClient::Completion completion) {
                RestClient::Request authorized = request;
                authorized.headers.push_back({"Authorization", "Bearer " + token.toUtf8()});
                *session = RestClient::send(authorized, std::move(completion));
                return *session;
            };
            MsGraphLargeFileUploadTask::createLargeFileUploadTask(
                sessionClient, &RestClient::send, data, filePath, 0, timeoutMs,
                [call, cancelled, running](const std::shared_ptr<MsGraphLargeFileUploadTask> &task,
                                           const RestClient::Reply &reply) {
                    // A session reply can still arrive after a cancel; without this check it would
                    // start sending the file for a call that has already ended.
                    if (*cancelled)
                        return;
                    if (!reply.hasResponse()) {
                        call.fail(reply.error);
                        return;
                    }
                    if (!task || reply.status != 200) {
                        call.fail(httpError(reply.status));
                        return;
                    }
                    *running = task;
                    // The task was put into running beforehand, so a cancel during the segments
                    // reaches it.
                    task->upload([call](const RestClient::Reply &final) {
                        if (!final.hasResponse())
                            call.fail(final.error);
                        else if (final.status != 200 && final.status != 201)
                            // The service kept refusing a segment: nothing was stored.
                            call.fail(httpError(final.status));
                        else
                            call.complete(QVariant::fromValue(final));
                    });
                });
        },
        &requestError);
    if (!requestError.isNull()) {
        handleError(&requestError, MsGraphNames::uploadFileSpot);
        setError(error, requestError);
        return std::nullopt;
    }
    // The final reply describes the stored item, so the new revision comes from it without another
    // request. If it cannot be read the bytes are stored but their revision is unknown, which is
    // reported as transient.
    const std::optional<nlohmann::ordered_json> item = RestClient::jsonObject(result.value<RestClient::Reply>().body);
    if (!item) {
        setError(error, SyncError::error(SyncNames::ErrorCode::Transient, MsGraphNames::failedToGetFileRevision));
        return std::nullopt;
    }
    return revisionFromItem(item, error);
}

std::optional<QStringList> MsGraphDriver::listDatabases(Error *error) {
    GraphRequest request;
    request.url =
        QUrl(serviceRoot() +
             QStringLiteral("/me/drive/special/%1/children?%2").arg(MsGraphNames::appFolder, MsGraphNames::itemSelect));
    request.transferTimeoutMs = requestTimeoutMs();
    Error requestError;
    const std::optional<nlohmann::ordered_json> answer = executeDataTaskWithRequest(request, &requestError);
    if (!requestError.isNull()) {
        handleError(&requestError, MsGraphNames::listDatabasesSpot);
        setError(error, requestError);
        return std::nullopt;
    }
    // An answer without a readable "value" array gives an empty list and no error.
    QStringList names;
    if (!answer)
        return names;
    const auto value = answer->find("value");
    if (value == answer->end() || !value->is_array())
        return names;
    for (const auto &element : *value) {
        // Folders have no "file" member and are skipped. The name check then drops files in the
        // application folder that are not named like a database.
        if (!element.is_object() || !element.contains("file") || element["file"].is_null())
            continue;
        const std::optional<QString> name = RestClient::string(element, "name");
        if (name && DatabaseUtils::validateDatabaseFileName(*name))
            names << *name;
    }
    return names;
}

bool MsGraphDriver::deleteFile(const QString &fileName, Error *error) {
    GraphRequest request;
    request.method = "DELETE";
    request.url = QUrl(itemPath(fileName));
    request.transferTimeoutMs = requestTimeoutMs();
    Error requestError;
    executeDataTaskWithRequest(request, &requestError);
    // A successful delete is answered 204 without a body, which startDataTask() reports as an
    // error because it is not 200. It is recognised here, before the error handling that would log
    // it and pass it on as a failure.
    if (isHttpError(requestError, 204))
        return true;
    if (requestError.isNull())
        return false;
    handleError(&requestError, MsGraphNames::deleteDatabaseSpot);
    setError(error, requestError);
    return false;
}

std::optional<CloudUserInfo> MsGraphDriver::userInfo() {
    GraphRequest request;
    request.url = QUrl(serviceRoot() + QStringLiteral("/me"));
    request.transferTimeoutMs = requestTimeoutMs();
    Error requestError;
    const std::optional<nlohmann::ordered_json> answer = executeDataTaskWithRequest(request, &requestError);
    if (!requestError.isNull()) {
        // There is no error parameter, so a failure is only logged and the caller sees that no
        // account details are available.
        logConsole(MsGraphNames::getUserSpot,
                   requestError.description.isEmpty() ? requestError.toString() : requestError.description);
        return std::nullopt;
    }
    CloudUserInfo info;
    if (answer) {
        info.userName = RestClient::string(*answer, "displayName");
        info.userEmail = RestClient::string(*answer, "userPrincipalName");
    }
    // One of the two texts is enough; none is returned only when the answer holds neither.
    if (!info.userName && !info.userEmail)
        return std::nullopt;
    return info;
}
