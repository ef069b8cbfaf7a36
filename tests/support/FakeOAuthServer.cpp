/*
 * Plays the sign-in half of a provider for the fakes that embed it. An authorization request
 * leaves behind one pending code with its PKCE challenge and redirect address; the token request
 * must match all three and uses the code up. Both grants end in issueTokens(), which replaces the
 * current access token, and isAuthorized() compares later requests with it. One serial number runs
 * through all codes and tokens: a first sign-in yields code-1, refresh-2 and access-3, and a
 * refresh after it access-4.
 */
#include "support/FakeOAuthServer.h"

#include "sync/OAuthLoopbackClient.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

FakeHttpServer::Response oauthJsonResponse(int status, const nlohmann::ordered_json &body) {
    return FakeHttpServer::Response{
        status, {{"Content-Type", "application/json"}}, QByteArray::fromStdString(body.dump())};
}

FakeHttpServer::Response tokenError(const char *error) {
    return oauthJsonResponse(400, {{"error", error}, {"error_description", "refused by the fake"}});
}

} // namespace

FakeOAuthServer::FakeOAuthServer(QString clientId) : m_clientId(std::move(clientId)) {}

// Returns nothing for other requests, so the embedding fake can go on with its own routes.
std::optional<FakeHttpServer::Response> FakeOAuthServer::handle(const FakeHttpServer::Request &request) {
    const QUrl target = QUrl::fromEncoded(request.target);
    if (request.method == "GET" && target.path() == QLatin1String("/authorize")) {
        // Stored before the checks, so a test can also inspect a refused request.
        m_lastQuery = target.query(QUrl::FullyDecoded);
        const QUrlQuery query(target);
        const auto value = [&query](const char *name) {
            return query.queryItemValue(QLatin1String(name), QUrl::FullyDecoded);
        };
        if (value("client_id") != m_clientId || value("response_type") != QLatin1String("code") ||
            value("code_challenge_method") != QLatin1String("S256") || value("code_challenge").isEmpty())
            return FakeHttpServer::Response{400, {}, "bad authorization request"};
        // A new authorization replaces a pending code, so the older one is refused from then on.
        m_code = QStringLiteral("code-%1").arg(++m_serial);
        m_challenge = value("code_challenge");
        m_redirectUri = value("redirect_uri");
        QUrl back(m_redirectUri);
        QUrlQuery answer;
        answer.addQueryItem(QStringLiteral("code"), m_code);
        answer.addQueryItem(QStringLiteral("state"), m_forgedState.value_or(value("state")));
        back.setQuery(answer);
        return FakeHttpServer::Response{302, {{"Location", back.toEncoded()}}, {}};
    }
    if (request.method == "POST" && target.path() == QLatin1String("/token")) {
        const QUrlQuery form(QString::fromUtf8(request.body));
        const auto value = [&form](const char *name) {
            return form.queryItemValue(QLatin1String(name), QUrl::FullyDecoded);
        };
        if (value("client_id") != m_clientId)
            return tokenError("invalid_client");
        if (value("grant_type") == QLatin1String("authorization_code")) {
            // The empty check matters because m_code is cleared after use, when an empty "code"
            // would otherwise match. The verifier is hashed the way the client does it and must
            // give the stored challenge.
            if (m_code.isEmpty() || value("code") != m_code || value("redirect_uri") != m_redirectUri ||
                OAuthLoopbackClient::codeChallenge(value("code_verifier")) != m_challenge)
                return tokenError("invalid_grant");
            m_code.clear();
            ++m_codeGrants;
            m_refreshToken = QStringLiteral("refresh-%1").arg(++m_serial);
            return issueTokens();
        }
        if (value("grant_type") == QLatin1String("refresh_token")) {
            // The refresh token is not rotated: the one from the sign-in stays in use across
            // refreshes.
            if (m_isRefreshRevoked || value("refresh_token") != m_refreshToken)
                return tokenError("invalid_grant");
            ++m_refreshGrants;
            return issueTokens();
        }
        return tokenError("unsupported_grant_type");
    }
    return std::nullopt;
}

FakeHttpServer::Response FakeOAuthServer::issueTokens() {
    m_accessToken = QStringLiteral("access-%1").arg(++m_serial);
    // Makes access work again after expireAccessToken().
    m_accessValid = true;
    nlohmann::ordered_json body = {{"access_token", m_accessToken.toStdString()},
                                   {"token_type", "bearer"},
                                   {"expires_in", 3600},
                                   {"refresh_token", m_refreshToken.toStdString()}};
    // Added last, so an extra field with a standard name overrides the standard value.
    for (auto it = m_extraTokenFields.begin(); it != m_extraTokenFields.end(); ++it)
        body[it.key()] = it.value();
    return oauthJsonResponse(200, body);
}

bool FakeOAuthServer::isAuthorized(const FakeHttpServer::Request &request) const {
    // The flag also refuses a bare "Bearer " before the first sign-in, while the token is still
    // empty.
    return m_accessValid && request.header("authorization") == "Bearer " + m_accessToken.toUtf8();
}
