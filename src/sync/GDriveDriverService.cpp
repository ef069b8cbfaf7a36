/*
 * Sends Drive requests with a bearer token and renews that token when it has run out or is
 * refused. perform() wraps a request in an Operation and goes to send() directly or by way of
 * refreshThenSend(); a 401 can lead back to a renewal once. The tokens are shared by the
 * operations and are read and replaced under the mutex, while the request, its handle and its
 * flags belong to one Operation. The service must be held by a shared_ptr, since pending callbacks
 * keep it alive through shared_from_this().
 */
#include "sync/GDriveDriverService.h"

#include "platform/Clock.h"
#include "sync/GDriveDriverSettings.h"
#include "sync/OAuthLoopbackClient.h"
#include "sync/SyncError.h"
#include "sync/SyncNames.h"
#include "sync/WebDavError.h"

#include <nlohmann/json.hpp>

namespace GDriveNames = SyncNames::GDrive;

namespace {

constexpr int serviceStatusUnauthorized = 401;

// The API's own message from its JSON error answer, else the status.
QString apiErrorText(int status, const QByteArray &body) {
    if (const std::optional<nlohmann::ordered_json> object = RestClient::jsonObject(body)) {
        const auto error = object->find("error");
        if (error != object->end())
            if (const std::optional<QString> message = RestClient::string(*error, "message"))
                return *message;
    }
    return QStringLiteral("HTTP %1").arg(status);
}

RestClient::Reply failure(const Error &error) {
    RestClient::Reply reply;
    reply.error = error;
    return reply;
}

// A token without a positive expiry is used until the API refuses it. Otherwise renewal starts
// refreshMarginMs early, so that the token does not run out on the way.
bool needsRefresh(const OAuthTokens &tokens, qint64 nowMs) {
    return tokens.accessToken.isEmpty() ||
           (tokens.expiresAtMs > 0 && nowMs >= tokens.expiresAtMs - GDriveDriverService::refreshMarginMs);
}

} // namespace

struct GDriveDriverService::Operation {
    RestClient::Request request;
    Completion done;
    bool didRefresh = false;
    bool isCancelled = false;
    RestClient::Handle current;

    // The callback is moved out first, so an empty done marks a finished operation and the
    // callback runs at most once.
    void finish(const RestClient::Reply &reply) {
        Completion callback = std::move(done);
        done = nullptr;
        current = RestClient::Handle();
        if (callback)
            callback(reply);
    }
};

GDriveDriverService::GDriveDriverService(const std::optional<OAuthTokens> &tokens, TokenSaver saver)
    : m_tokens(tokens), m_saver(std::move(saver)) {}

bool GDriveDriverService::canAuthorize() const {
    std::lock_guard lock(m_mutex);
    return m_tokens && (!m_tokens->accessToken.isEmpty() || !m_tokens->refreshToken.isEmpty());
}

OAuthTokens GDriveDriverService::tokens() const {
    std::lock_guard lock(m_mutex);
    return m_tokens.value_or(OAuthTokens());
}

// The completion can run before this returns: with no usable access token and no refresh token,
// refreshThenSend() fails on the spot.
std::function<void()> GDriveDriverService::perform(const RestClient::Request &request, Completion done) {
    auto operation = std::make_shared<Operation>();
    operation->request = request;
    operation->request.transferTimeoutMs = GDriveNames::transferTimeoutMs;
    // Media downloads may be answered from another host; the token stays behind.
    operation->request.followRedirects = true;
    operation->done = std::move(done);
    if (needsRefresh(tokens(), Clock::nowMs()))
        refreshThenSend(operation);
    else
        send(operation);
    return [operation] {
        if (!operation->done)
            return;
        // Set before the abort, which may call back at once; the callback then sees the flag and
        // leaves the cancelled answer to finish() below.
        operation->isCancelled = true;
        operation->current.abort();
        operation->finish(failure(WebDavError::cancelled()));
    };
}

void GDriveDriverService::refreshThenSend(const std::shared_ptr<Operation> &operation) {
    const QString refreshToken = tokens().refreshToken;
    // Set for a renewal ahead of the first send too, so an operation renews at most once and a 401
    // after that is final.
    operation->didRefresh = true;
    if (refreshToken.isEmpty()) {
        operation->finish(failure(SyncError::error(SyncNames::ErrorCode::Authentication, SyncNames::notAuthorized)));
        return;
    }
    auto self = shared_from_this();
    operation->current =
        OAuthLoopbackClient::refresh(GDriveDriverSettings::oauth(), refreshToken,
                                     [self, operation](const std::optional<OAuthTokens> &renewed, const Error &error) {
                                         if (operation->isCancelled)
                                             return;
                                         if (!renewed) {
                                             operation->finish(failure(error));
                                             return;
                                         }
                                         {
                                             std::lock_guard lock(self->m_mutex);
                                             self->m_tokens = renewed;
                                         }
                                         // The saver runs outside the lock, so it may call
                                         // tokens() or canAuthorize() without a deadlock.
                                         if (self->m_saver)
                                             self->m_saver(*renewed);
                                         self->send(operation);
                                     });
}

void GDriveDriverService::send(const std::shared_ptr<Operation> &operation) {
    // The header goes on a copy, so a second send after a renewal carries the new token alone and
    // not both.
    RestClient::Request request = operation->request;
    request.headers.append({"Authorization", "Bearer " + tokens().accessToken.toUtf8()});
    auto self = shared_from_this();
    operation->current = RestClient::send(request, [self, operation](const RestClient::Reply &reply) {
        if (operation->isCancelled)
            return;
        if (!reply.hasResponse()) {
            operation->finish(reply);
            return;
        }
        if (reply.status == serviceStatusUnauthorized && !operation->didRefresh &&
            !self->tokens().refreshToken.isEmpty()) {
            // The access token may have been revoked early; one renewal, then the API's word stands.
            self->refreshThenSend(operation);
            return;
        }
        if (reply.status < 200 || reply.status > 299) {
            // The copy keeps the status and body and adds only the error, whose code is the HTTP
            // status.
            RestClient::Reply refused = reply;
            refused.error = Error(GDriveNames::httpErrorDomain, reply.status, apiErrorText(reply.status, reply.body));
            operation->finish(refused);
            return;
        }
        operation->finish(reply);
    });
}
