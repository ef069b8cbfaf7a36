#pragma once

#include <QMetaType>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>

// The tokens of one signed-in OAuth 2.0 account and where they are kept: the keychain store only,
// one item per account under a provider's service name. Never logged.
struct OAuthTokens {
    QString accessToken;
    QString refreshToken;
    // Clock time (ms since 1970) when the access token runs out; 0 when the answer did not say.
    qint64 expiresAtMs = 0;

    bool isValid() const { return !accessToken.isEmpty(); }

    // The token answer as the provider sent it, less the tokens (account ids, scopes, id token): an object.
    const nlohmann::ordered_json &extra() const;
    void setExtra(const nlohmann::ordered_json &extra);

    // Keeps what an earlier answer told (account ids, the ID token) where a refresh does not repeat it.
    void keepExtrasFrom(const OAuthTokens &previous);

    // Reads a token endpoint's answer; a refresh answer without a new refresh token keeps `previous`'s.
    static std::optional<OAuthTokens> fromTokenResponse(const nlohmann::ordered_json &answer,
                                                        const QString &previousRefreshToken = QString());

    static std::optional<OAuthTokens> load(const QString &service, const QString &account);
    static bool save(const QString &service, const QString &account, const OAuthTokens &tokens);
    static void remove(const QString &service, const QString &account);

private:
    // Shared by copies and replaced, never edited in place; behind a pointer so that this header needs
    // only the JSON forward declarations. Null reads as the empty object.
    std::shared_ptr<const nlohmann::ordered_json> m_extra;
};

Q_DECLARE_METATYPE(OAuthTokens)
