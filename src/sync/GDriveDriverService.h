#pragma once

#include "sync/OAuthTokens.h"
#include "sync/RestClient.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// The Drive REST client of one signed-in database: sends requests with the authorisation's access
// token, renews the token through the refresh token when it has lapsed or the API answers 401 (one
// renewal per request), and hands each renewed authorisation to the saver, which keeps it in the
// keychain.
//
// Requests are started on the main thread and answer there, once each: a 2xx status is a success;
// another status fails in SyncNames::GDrive::httpErrorDomain with the status as code; a refused
// renewal fails as OAuthLoopbackClient::refresh() reports it; a transport failure with its network
// error.
class GDriveDriverService : public std::enable_shared_from_this<GDriveDriverService> {
public:
    using Completion = std::function<void(const RestClient::Reply &reply)>;
    using TokenSaver = std::function<void(const OAuthTokens &tokens)>;

    GDriveDriverService(const std::optional<OAuthTokens> &tokens, TokenSaver saver);

    // Any thread. Whether requests can be authorised, now or after a renewal.
    bool canAuthorize() const;
    OAuthTokens tokens() const;

    // Main thread. The access token is added here. Answers a function that aborts the request (its
    // answer then is a cancellation).
    std::function<void()> perform(const RestClient::Request &request, Completion done);

    // The access token is renewed this long before it lapses, so that no request starts with a
    // token about to run out.
    static constexpr qint64 refreshMarginMs = 60 * 1000;

private:
    struct Operation;
    void send(const std::shared_ptr<Operation> &operation);
    void refreshThenSend(const std::shared_ptr<Operation> &operation);

    mutable std::mutex m_mutex; // guards the tokens
    std::optional<OAuthTokens> m_tokens;
    TokenSaver m_saver;
};
