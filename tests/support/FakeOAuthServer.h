#pragma once

#include "support/FakeHttpServer.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// The authorization and token endpoints of a provider, for the provider fakes: "/authorize"
// redirects the browser back to the client's redirect address with a code and the client's state
// (or a forged one); "/token" exchanges the code after checking the PKCE verifier, and refreshes.
// Access tokens are "access-<n>"; only the newest is accepted, until expireAccessToken().
class FakeOAuthServer {
public:
    explicit FakeOAuthServer(QString clientId);

    // Answers the request when it is one of the two endpoints.
    std::optional<FakeHttpServer::Response> handle(const FakeHttpServer::Request &request);
    // Whether the request carries the valid access token.
    bool isAuthorized(const FakeHttpServer::Request &request) const;

    // Members added to every token answer (account ids, an ID token).
    nlohmann::ordered_json m_extraTokenFields = nlohmann::ordered_json::object();
    // Redirect with this state instead of the client's.
    std::optional<QString> m_forgedState;
    // Refuse refresh grants from now on (invalid_grant).
    bool m_isRefreshRevoked = false;

    void expireAccessToken() { m_accessValid = false; }
    QString accessToken() const { return m_accessToken; }
    QString refreshToken() const { return m_refreshToken; }
    int codeGrants() const { return m_codeGrants; }
    int refreshGrants() const { return m_refreshGrants; }
    // The query of the last authorization request.
    QString lastAuthorizationQuery() const { return m_lastQuery; }

private:
    FakeHttpServer::Response issueTokens();

    QString m_clientId;
    QString m_code;
    QString m_challenge;
    QString m_redirectUri;
    QString m_accessToken;
    QString m_refreshToken;
    QString m_lastQuery;
    bool m_accessValid = false;
    int m_serial = 0;
    int m_codeGrants = 0;
    int m_refreshGrants = 0;
};
