/*
 * Carries out sign-in and file operations against the Dropbox HTTP API. A sign-in stores the
 * tokens in the keychain under the account's uid and remembers that uid both in the database
 * configuration and in m_client; prepare() restores m_client from there later on. File operations
 * then go through perform(), which loads the tokens of m_client, waits for the answer and renews
 * an expired access token once. Each operation interprets the HTTP status itself and passes
 * failures to errorFromDbError(), which also signs the account out on 401 or 403. m_mutex guards
 * m_client.
 */
#include "sync/DropboxDriver.h"

#include "platform/DispatchQueue.h"
#include "platform/UserDefaults.h"
#include "storage/DatabaseConfig.h"
#include "storage/DatabaseUtils.h"
#include "storage/StorageConstants.h"
#include "sync/Cloud.h"
#include "sync/CloudDriverRegistry.h"
#include "sync/SyncError.h"
#include "sync/SyncNames.h"

#include <QDebug>
#include <nlohmann/json.hpp>

namespace DropboxNames = SyncNames::Dropbox;
using Json = nlohmann::ordered_json;

namespace {

void logDropboxConsole(const QString &place, const QString &description) {
    qWarning().noquote() << QStringLiteral("%1: %2").arg(place, description);
}

// An empty stored value counts as unset. Trailing slashes go because perform() joins base and
// route with its own: "base//" becomes "base", and the request goes to "base/files/download".
QString setting(const QString &key, const QString &fallback) {
    QString value = UserDefaults::standard().stringForKey(key);
    if (value.isEmpty())
        value = fallback;
    while (value.endsWith(QLatin1Char('/')))
        value.chop(1);
    return value;
}

// Files sit at the root of the remote folder, so "a.kdbx" becomes {"path": "/a.kdbx"}.
Json pathArgument(const QString &fileName) {
    return Json{{"path", DropboxDriver::remoteFileName(fileName).toStdString()}};
}

// The route error's tag path, as "error_summary" spells it ("path/not_found/..").
QString errorSummary(const RestClient::Reply &reply) {
    const std::optional<Json> answer = RestClient::jsonObject(reply.body);
    return answer ? RestClient::string(*answer, "error_summary").value_or(QString()) : QString();
}

// Dropbox answers 409 when the route itself fails, and the summary tells why. The prefix test
// ignores what follows the tags, so "path/not_found/.." matches "path/not_found". A body that is
// no JSON object gives an empty summary and matches neither prefix used below.
bool isRouteError(const RestClient::Reply &reply, const QString &prefix) {
    return reply.status == 409 && errorSummary(reply).startsWith(prefix);
}

} // namespace

DropboxDriver::DropboxDriver(Cloud &cloud) : CloudDriver(cloud) {}

// The sign-in client is a Qt object that belongs to the main thread, while the driver may be
// destroyed on another. In that case the deletion is posted to the client's own thread; the lambda
// captures the pointer by value because the driver is gone by the time it runs.
DropboxDriver::~DropboxDriver() {
    if (m_auth) {
        OAuthLoopbackClient *client = m_auth;
        if (DispatchQueue::isMainThread())
            delete client;
        else
            QMetaObject::invokeMethod(client, [client] { delete client; });
    }
}

// Settings

QString DropboxDriver::apiUrl() {
    return setting(DropboxNames::apiUrlSetting, DropboxNames::defaultApiUrl);
}

QString DropboxDriver::contentUrl() {
    return setting(DropboxNames::contentUrlSetting, DropboxNames::defaultContentUrl);
}

OAuthLoopbackClient::Settings DropboxDriver::oauthSettings() {
    OAuthLoopbackClient::Settings settings;
    settings.authorizationUrl =
        QUrl(setting(DropboxNames::authorizationUrlSetting, DropboxNames::defaultAuthorizationUrl));
    settings.tokenUrl = QUrl(setting(DropboxNames::tokenUrlSetting, DropboxNames::defaultTokenUrl));
    // The app key has no fallback. Without one authenticateFromController() reports invalid
    // settings before a client is created.
    settings.clientId = UserDefaults::standard().stringForKey(DropboxNames::appKeySetting);
    // userInfo() needs the account scope, fileRevision() and listDatabases() the metadata read
    // scope, uploads and deletion the content write scope, and downloadFile() the content read
    // scope.
    settings.scopes = {QStringLiteral("account_info.read"), QStringLiteral("files.metadata.write"),
                       QStringLiteral("files.metadata.read"), QStringLiteral("files.content.write"),
                       QStringLiteral("files.content.read")};
    // A refresh token, so that the short-lived access tokens can be renewed without the browser.
    settings.authorizationParameters = {{QStringLiteral("token_access_type"), QStringLiteral("offline")}};
    return settings;
}

QString DropboxDriver::remoteFileName(const QString &fileName) {
    // Both values are substituted in one pass, so a file name that itself contains "%1" or "%2"
    // stays intact.
    return QStringLiteral("%1%2").arg(QStringLiteral("/"), fileName);
}

// The uid kept in the database configuration outlives the driver, whereas m_client lasts as long
// as the object. prepare() bridges the two.
std::optional<QString> DropboxDriver::tokenUid() const {
    return config().stringValueForKey(Storage::ConfigKey::dropboxTokenUid);
}

void DropboxDriver::setTokenUid(const std::optional<QString> &uid) {
    config().setStringValue(uid, Storage::ConfigKey::dropboxTokenUid);
}

std::optional<QString> DropboxDriver::clientUid() const {
    // Returns a copy taken under the lock, so that a caller can go on using it while reset() or a
    // sign-in changes the member.
    std::lock_guard lock(m_mutex);
    return m_client;
}

// Sign-in

void DropboxDriver::authenticateFromController(QObject *) {
    OAuthLoopbackClient::Settings settings = oauthSettings();
    if (settings.clientId.isEmpty()) {
        cloud().driverAuthenticationDidFailWithError(
            SyncError::error(SyncNames::ErrorCode::Authentication, SyncNames::invalidSettings));
        return;
    }
    if (m_auth) {
        // The earlier sign-in ends here, so that a late answer to it cannot report.
        m_auth->cancel();
        // Deletion waits for the event loop, in case the old client is still on the call stack.
        m_auth->deleteLater();
    }
    settings.transferTimeoutMs = requestTimeoutMs();
    m_auth = new OAuthLoopbackClient(settings);
    m_auth->setRedirectHandler([this](const QUrl &url) { return handleRedirect(url); });
    Error startError;
    // A sign-in that cannot start is reported here through startError; one that did start reports
    // later through authenticationDidEnd().
    if (!m_auth->authorize([this](const std::optional<OAuthTokens> &tokens,
                                  const Error &error) { authenticationDidEnd(tokens, error); },
                           &startError))
        cloud().driverAuthenticationDidFailWithError(startError);
    // Otherwise the sign-in completes when the browser comes back to the listener.
}

// The cancelled client stays in m_auth until the next sign-in replaces it or the destructor
// deletes it.
void DropboxDriver::cancelAuthentication() {
    if (m_auth)
        m_auth->cancel();
}

void DropboxDriver::handleOpenURL(const QUrl &url) {
    handleRedirect(url);
}

// A redirect arriving by the loopback listener or by handleOpenURL() ends up here. False when no
// sign-in has been started.
bool DropboxDriver::handleRedirect(const QUrl &url) {
    return m_auth && m_auth->handleRedirect(url);
}

void DropboxDriver::authenticationDidEnd(const std::optional<OAuthTokens> &tokens, const Error &error) {
    QString uid;
    if (tokens) {
        // The account id is preferred and the "uid" field is the fallback. One of them must be
        // present, because it is the key under which the tokens are stored; an answer with neither
        // is treated as a failed sign-in.
        uid = RestClient::string(tokens->extra(), "account_id").value_or(QString());
        if (uid.isEmpty())
            uid = RestClient::string(tokens->extra(), "uid").value_or(QString());
    }
    if (!tokens || uid.isEmpty()) {
        const QString description = tokens ? SyncNames::OAuth::noAccessToken : error.description;
        cloud().driverAuthenticationDidFailWithError(
            SyncError::error(SyncNames::ErrorCode::Authentication, description,
                             error.isNull() ? nullptr : std::make_shared<Error>(error)));
        return;
    }
    // Tokens are stored before the uid that points to them, and the cloud is told last, so that a
    // request made in response to the completion finds all of it in place.
    OAuthTokens::save(DropboxNames::keychainService, uid, *tokens);
    setTokenUid(uid);
    {
        // The inner block releases the lock before the cloud is notified, so that no outside code
        // runs while it is held.
        std::lock_guard lock(m_mutex);
        m_client = uid;
    }
    cloud().driverAuthenticationDidComplete();
}

// Forgets which account is in use, in memory and in the configuration, so that prepare() fails
// until the next sign-in. The keychain entry is left as it is.
void DropboxDriver::reset() {
    {
        std::lock_guard lock(m_mutex);
        m_client.reset();
    }
    setTokenUid(std::nullopt);
}

// Makes no request: a uid in memory, or a stored one whose tokens can be loaded, is enough.
// Whether the service still accepts the tokens shows in perform().
bool DropboxDriver::prepare(Error *error) {
    if (clientUid())
        return true;
    const std::optional<QString> uid = tokenUid();
    if (uid && !uid->isEmpty() && OAuthTokens::load(DropboxNames::keychainService, *uid)) {
        std::lock_guard lock(m_mutex);
        m_client = uid;
        return true;
    }
    setError(error, SyncError::error(SyncNames::ErrorCode::Authentication, SyncNames::notAuthorized));
    return false;
}

// Requests

bool DropboxDriver::refreshAccessToken(const QString &uid, Error *error) {
    // Without a refresh token the answer is false and the error stays unset. perform() relies on
    // this to tell "cannot be renewed" from "the token service did not answer".
    const std::optional<OAuthTokens> cached = OAuthTokens::load(DropboxNames::keychainService, uid);
    if (!cached || cached->refreshToken.isEmpty())
        return false;
    OAuthLoopbackClient::Settings settings = oauthSettings();
    // The refresh keeps the scopes granted at sign-in.
    settings.scopes.clear();
    settings.transferTimeoutMs = requestTimeoutMs();
    Error refreshError;
    std::optional<OAuthTokens> refreshed =
        OAuthLoopbackClient::refreshThroughDriver(*this, settings, cached->refreshToken, &refreshError);
    if (!refreshed) {
        logDropboxConsole(QStringLiteral("Refresh token"), refreshError.description);
        setError(error, refreshError);
        return false;
    }
    OAuthTokens &tokens = *refreshed;
    // The extras of the sign-in answer, among them the account id, are carried over before the
    // save replaces the old entry.
    tokens.keepExtrasFrom(*cached);
    // Saved under the same uid, which is where the second pass of the loop in perform() looks for
    // the new access token.
    return OAuthTokens::save(DropboxNames::keychainService, uid, tokens);
}

// Returns the reply whatever its HTTP status, so callers must check it themselves. None means
// there is no usable reply, and the error then says why: no tokens, no answer, or a token renewal
// that got no answer.
std::optional<RestClient::Reply> DropboxDriver::perform(bool content, const QString &route, const Json &argument,
                                                        const QByteArray &body, Error *error) {
    // At most two requests are sent. With an expired token, attempt 0 gets a 401, the token is
    // renewed and attempt 1 repeats the request; a 401 to attempt 1 is returned to the caller.
    for (int attempt = 0;; ++attempt) {
        // Read again on each pass, so that the retry uses the renewed token and a sign-out in
        // between is noticed.
        const std::optional<QString> uid = clientUid();
        const std::optional<OAuthTokens> tokens =
            uid ? OAuthTokens::load(DropboxNames::keychainService, *uid) : std::nullopt;
        if (!tokens) {
            setError(error, SyncError::error(SyncNames::ErrorCode::Authentication, SyncNames::notAuthorized));
            return std::nullopt;
        }
        RestClient::Request request;
        request.method = "POST";
        request.url = QUrl((content ? contentUrl() : apiUrl()) + QLatin1Char('/') + route);
        request.transferTimeoutMs = requestTimeoutMs();
        request.headers = {{"Authorization", "Bearer " + tokens->accessToken.toUtf8()}};
        if (content) {
            // Header values must be ASCII: everything else is escaped as \uXXXX.
            request.headers.append({"Dropbox-API-Arg", QByteArray::fromStdString(argument.dump(-1, ' ', true))});
            request.headers.push_back({"Content-Type", "application/octet-stream"});
            request.body = body;
        } else {
            request.headers.push_back({"Content-Type", "application/json"});
            // A route without parameters, such as the one userInfo() calls, is sent the JSON
            // literal null.
            request.body = argument.is_null() ? QByteArray("null") : RestClient::jsonText(argument);
        }

        Error callError;
        // Waits for an asynchronous request and hands its reply back as a QVariant. The request
        // and the call are captured by value because the transfer outlives the block that starts
        // it.
        const QVariant result = performAsyncCallWithBlock(
            [request](const CloudCall &call) {
                // An HTTP error status still completes the call, since the caller needs the body
                // to interpret it. Failing is for transfers that brought no response.
                const RestClient::Handle handle = RestClient::send(request, [call](const RestClient::Reply &reply) {
                    if (reply.hasResponse())
                        call.complete(QVariant::fromValue(reply));
                    else
                        call.fail(reply.error);
                });
                call.setCancelHandler([handle] { handle.abort(); });
            },
            &callError);
        if (!callError.isNull()) {
            // Errors already in the synchronisation domain pass through unchanged; those of the
            // network layer are translated, so that callers see one error domain.
            if (callError.domain != SyncNames::errorDomain) {
                // No answer from the service: transient.
                RestClient::Reply none;
                callError = errorFromDbError(none);
            }
            setError(error, callError);
            return std::nullopt;
        }
        const RestClient::Reply reply = result.value<RestClient::Reply>();
        if (reply.status == 401 && attempt == 0) {
            // An expired access token: one refresh, one more try. A refused refresh leaves the 401.
            Error refreshError;
            // The uid is set at this point, as tokens could not have been loaded without it.
            if (refreshAccessToken(*uid, &refreshError))
                continue;
            // A null error (nothing to renew with) or one from the OAuth domain (renewal refused)
            // falls through and returns the 401, which errorFromDbError() then turns into a
            // sign-out. Other failures keep the account signed in.
            if (!refreshError.isNull() && refreshError.domain != SyncNames::OAuth::errorDomain) {
                // The token service did not answer: try again later, still signed in.
                setError(error, SyncError::error(SyncNames::ErrorCode::Transient, SyncNames::failedToRefreshToken,
                                                 std::make_shared<Error>(refreshError)));
                return std::nullopt;
            }
        }
        return reply;
    }
}

// Has a side effect: 401 and 403 sign the account out through reset() and give an authentication
// error, so that the user has to sign in again. Other statuses, 409 or 500 for example, give a
// transient error and leave the account alone.
Error DropboxDriver::errorFromDbError(const RestClient::Reply &reply) {
    QString description;
    if (const std::optional<Json> answer = RestClient::jsonObject(reply.body)) {
        // The message meant for the user comes either as an object with a "text" field or as a
        // plain string; without one the description is built from the status.
        const auto message = answer->find("user_message");
        if (message != answer->end()) {
            if (message->is_object())
                description = RestClient::string(*message, "text").value_or(QString());
            else if (message->is_string())
                description = QString::fromStdString(message->get<std::string>());
        }
    }
    if (description.isEmpty())
        description = DropboxNames::errorFormat.arg(reply.status);
    if (reply.status == 401 || reply.status == 403) {
        reset();
        return SyncError::error(SyncNames::ErrorCode::Authentication, description);
    }
    return SyncError::error(SyncNames::ErrorCode::Transient, description);
}

void DropboxDriver::handleError(const Error *error, const QString &spot) {
    if (error && !error->isNull())
        logDropboxConsole(spot, error->description);
}

std::optional<QString> DropboxDriver::revisionFromMetadata(const std::optional<Json> &metadata, Error *error) {
    // Missing metadata returns none without setting an error, while metadata without a usable
    // "rev" sets one. The difference matters because fileRevision() uses none without an error to
    // say that the file does not exist.
    if (!metadata)
        return std::nullopt;
    const std::optional<QString> rev = RestClient::string(*metadata, "rev");
    if (rev && !rev->isEmpty())
        return rev;
    setError(error, SyncError::error(SyncNames::ErrorCode::Transient, DropboxNames::failedToGetFileRevision));
    return std::nullopt;
}

// File operations

std::optional<QString> DropboxDriver::fileRevision(const QString &fileName, Error *error) {
    // There are three outcomes: a revision, none without an error when there is no such file, and
    // none with an error when the question could not be answered. Callers must look at the error
    // before concluding that the file is absent.
    Error requestError;
    const std::optional<RestClient::Reply> reply =
        perform(false, QStringLiteral("files/get_metadata"), pathArgument(fileName), QByteArray(), &requestError);
    std::optional<Json> metadata;
    if (reply) {
        if (reply->status == 200) {
            metadata = RestClient::jsonObject(reply->body);
            // A missing tag also compares unequal to "file" and is rejected here.
            if (!metadata || RestClient::string(*metadata, ".tag") != QStringLiteral("file"))
                // A folder at the path, or an answer that is no metadata.
                requestError = errorFromDbError(RestClient::Reply());
        } else if (isRouteError(*reply, QStringLiteral("path/not_found"))) {
            // Returns ahead of the error handling below, so an absent file is neither logged nor
            // reported.
            return std::nullopt;
        } else {
            requestError = errorFromDbError(*reply);
        }
    }
    if (!requestError.isNull()) {
        handleError(&requestError, DropboxNames::getFileRevisionSpot);
        setError(error, requestError);
        return std::nullopt;
    }
    return revisionFromMetadata(metadata, error);
}

// Unlike in fileRevision(), a file that does not exist is an error here: its 409 goes through
// errorFromDbError() and comes out as transient.
std::optional<QByteArray> DropboxDriver::downloadFile(const QString &fileName, Error *error) {
    Error requestError;
    const std::optional<RestClient::Reply> reply =
        perform(true, QStringLiteral("files/download"), pathArgument(fileName), QByteArray(), &requestError);
    if (reply && reply->status == 200)
        return reply->body;
    if (reply)
        requestError = errorFromDbError(*reply);
    handleError(&requestError, DropboxNames::downloadFileSpot);
    setError(error, requestError);
    return std::nullopt;
}

// Shared by uploadFile() and overwriteFile(), which differ in the write mode. Returns the revision
// of the file just written.
std::optional<QString> DropboxDriver::upload(const QString &fileName, const QByteArray &data, const Json &mode,
                                             Error *error) {
    Json argument = pathArgument(fileName);
    argument["mode"] = mode;
    // A conflict must come back as an error; with automatic renaming the service would store a
    // second file beside the first.
    argument["autorename"] = false;
    argument["mute"] = true;
    // Makes an update fail even if the file with the expected revision has since been deleted,
    // where it would otherwise be created anew.
    argument["strict_conflict"] = true;
    Error requestError;
    const std::optional<RestClient::Reply> reply =
        perform(true, QStringLiteral("files/upload"), argument, data, &requestError);
    std::optional<Json> metadata;
    if (reply) {
        if (reply->status == 200)
            metadata = RestClient::jsonObject(reply->body);
        // Tested before the general failure branch, which would also catch this 409 but lose the
        // reason for it.
        if (isRouteError(*reply, QStringLiteral("path/conflict")))
            // Another device wrote first: its copy stays, to be merged.
            requestError = SyncError::error(SyncNames::ErrorCode::Transient, SyncNames::revisionsDoNotMatch);
        else if (reply->status != 200 || !metadata)
            requestError = errorFromDbError(*reply);
    }
    if (!requestError.isNull()) {
        handleError(&requestError, DropboxNames::uploadFileSpot);
        setError(error, requestError);
        return std::nullopt;
    }
    return revisionFromMetadata(metadata, error);
}

// The revision is checked twice. checkRevision() compares it first and supplies the current one;
// the service then compares again while writing, which covers the time in between. If current is
// "a1" and another device writes "a2" before the upload arrives, the update to "a1" is refused as
// a conflict. With no current file the mode is "add", which is refused if different content has
// appeared meanwhile.
std::optional<QString> DropboxDriver::uploadFile(const QString &fileName, const QByteArray &data,
                                                 const std::optional<QString> &revision, Error *error) {
    std::optional<QString> current;
    if (!checkRevision(fileName, revision, &current, error))
        return std::nullopt;
    const Json mode = current ? Json{{".tag", "update"}, {"update", current->toStdString()}} : Json{{".tag", "add"}};
    return upload(fileName, data, mode, error);
}

// Replaces whatever is there without comparing revisions, so a change made by another device is
// lost.
std::optional<QString> DropboxDriver::overwriteFile(const QString &fileName, const QByteArray &data, Error *error) {
    return upload(fileName, data, Json{{".tag", "overwrite"}}, error);
}

std::optional<QStringList> DropboxDriver::listDatabases(Error *error) {
    // A failure on the first page returns none. One on a later page returns the names collected so
    // far and sets the error, so a returned list is complete when the error is unset.
    QStringList names;
    const auto keep = [&names](const Json &answer) {
        const auto entries = answer.find("entries");
        if (entries == answer.end() || !entries->is_array())
            return;
        for (const Json &entry : *entries) {
            const std::optional<QString> name = RestClient::string(entry, "name");
            if (name && DatabaseUtils::validateDatabaseFileName(*name))
                names << *name;
        }
    };
    // A missing or non-boolean "has_more" ends the listing.
    const auto hasMore = [](const Json &answer) {
        const auto more = answer.find("has_more");
        return more != answer.end() && more->is_boolean() && more->get<bool>();
    };

    Error requestError;
    std::optional<RestClient::Reply> reply =
        perform(false, QStringLiteral("files/list_folder"), Json{{"path", ""}}, QByteArray(), &requestError);
    std::optional<Json> answer = reply && reply->status == 200 ? RestClient::jsonObject(reply->body) : std::nullopt;
    // Covers a 200 whose body does not parse as well as other statuses. Past the check below, the
    // answer is therefore known to hold a value.
    if (reply && !answer)
        requestError = errorFromDbError(*reply);
    if (!requestError.isNull()) {
        handleError(&requestError, DropboxNames::listDatabasesSpot);
        setError(error, requestError);
        return std::nullopt;
    }
    keep(*answer);
    while (hasMore(*answer)) {
        // Each answer brings the cursor for the next request, so pages are fetched strictly in
        // turn: three pages take one list_folder and two continue calls.
        const QString cursor = RestClient::string(*answer, "cursor").value_or(QString());
        reply = perform(false, QStringLiteral("files/list_folder/continue"), Json{{"cursor", cursor.toStdString()}},
                        QByteArray(), &requestError);
        answer = reply && reply->status == 200 ? RestClient::jsonObject(reply->body) : std::nullopt;
        if (reply && !answer)
            requestError = errorFromDbError(*reply);
        if (!requestError.isNull()) {
            // The names seen so far, with the reason the rest is missing.
            setError(error, requestError);
            return names;
        }
        keep(*answer);
    }
    return names;
}

// A file that is already gone counts as a failure at this level, since its 409 is handled like
// other errors.
bool DropboxDriver::deleteFile(const QString &fileName, Error *error) {
    Error requestError;
    const std::optional<RestClient::Reply> reply =
        perform(false, QStringLiteral("files/delete_v2"), pathArgument(fileName), QByteArray(), &requestError);
    if (reply && reply->status == 200)
        return true;
    if (reply)
        requestError = errorFromDbError(*reply);
    handleError(&requestError, DropboxNames::deleteDatabaseSpot);
    setError(error, requestError);
    return false;
}

// There is no error to hand back, so a failure is logged and gives none. A 401 or 403 still signs
// the account out through errorFromDbError().
std::optional<CloudUserInfo> DropboxDriver::userInfo() {
    Error requestError;
    const std::optional<RestClient::Reply> reply =
        perform(false, QStringLiteral("users/get_current_account"), Json(), QByteArray(), &requestError);
    std::optional<Json> account = reply && reply->status == 200 ? RestClient::jsonObject(reply->body) : std::nullopt;
    if (reply && !account)
        requestError = errorFromDbError(*reply);
    if (!requestError.isNull()) {
        handleError(&requestError, DropboxNames::getUserInfoSpot);
        return std::nullopt;
    }
    CloudUserInfo info;
    // Name and e-mail are each optional: a field missing from the answer stays unset and does not
    // fail the call.
    const auto name = account->find("name");
    if (name != account->end() && name->is_object())
        info.userName = RestClient::string(*name, "display_name");
    info.userEmail = RestClient::string(*account, "email");
    return info;
}
