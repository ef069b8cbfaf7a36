#pragma once

#include <QMetaType>
#include <QString>
#include <QtGlobal>
#include <nlohmann/json.hpp>
#include <optional>

// The tokens of one signed-in OAuth 2.0 account and where they are kept: the keychain store only,
// one item per account under a provider's service name. Never logged.
struct OAuthTokens {
    QString accessToken;
    QString refreshToken;
    // Clock time (ms since 1970) when the access token runs out; 0 when the answer did not say.
    qint64 expiresAtMs = 0;
    // The token answer as the provider sent it, less the tokens (account ids, scopes, id token).
    nlohmann::ordered_json extra = nlohmann::ordered_json::object();

    bool isValid() const { return !accessToken.isEmpty(); }

    // Keeps what an earlier answer told (account ids, the ID token) where a refresh does not repeat it.
    void keepExtrasFrom(const OAuthTokens &previous) {
        for (auto it = previous.extra.begin(); it != previous.extra.end(); ++it) {
            if (!extra.contains(it.key()))
                extra[it.key()] = it.value();
        }
    }

    // Reads a token endpoint's answer; a refresh answer without a new refresh token keeps `previous`'s.
    static std::optional<OAuthTokens> fromTokenResponse(const nlohmann::ordered_json &answer,
                                                        const QString &previousRefreshToken = QString());

    static std::optional<OAuthTokens> load(const QString &service, const QString &account);
    static bool save(const QString &service, const QString &account, const OAuthTokens &tokens);
    static void remove(const QString &service, const QString &account);
};

Q_DECLARE_METATYPE(OAuthTokens)
