/*
 * Turns token answers from a provider into OAuthTokens values and keeps them as one JSON text per
 * service and account in the keychain store. fromTokenResponse() builds a value from a provider's
 * answer, save() writes it out, and load() reads that same form back. Members of the answer other
 * than the two tokens travel in the extra object, so they survive a save and a load. After a
 * refresh, keepExtrasFrom() has to run before save(), or members that the new answer left out are
 * lost.
 */
#include "sync/OAuthTokens.h"

#include "platform/Clock.h"
#include "platform/KeychainStore.h"

#include <QDebug>
#include <nlohmann/json.hpp>

namespace {

// The two token names serve both the provider's answer and the stored item. expires_in is read
// from the answer, while expires_at and extra belong to the stored item.
const char *const accessTokenKey = "access_token";
const char *const refreshTokenKey = "refresh_token";
const char *const expiresInKey = "expires_in";
const char *const expiresAtKey = "expires_at";
const char *const extraKey = "extra";

std::optional<QString> stringMember(const nlohmann::ordered_json &object, const char *key) {
    const auto it = object.find(key);
    // get() would throw on a value of another type, so a null or a number counts as absent.
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

const nlohmann::ordered_json &OAuthTokens::extra() const {
    static const nlohmann::ordered_json empty = nlohmann::ordered_json::object();
    return m_extra ? *m_extra : empty;
}

void OAuthTokens::setExtra(const nlohmann::ordered_json &extra) {
    m_extra = std::make_shared<const nlohmann::ordered_json>(extra);
}

// The newer answer wins: {"scope":"b"} merged with an earlier {"scope":"a","id_token":"t"} gives
// {"scope":"b","id_token":"t"}.
void OAuthTokens::keepExtrasFrom(const OAuthTokens &previous) {
    nlohmann::ordered_json merged = extra();
    const nlohmann::ordered_json &earlier = previous.extra();
    for (auto it = earlier.begin(); it != earlier.end(); ++it) {
        if (!merged.contains(it.key()))
            merged[it.key()] = it.value();
    }
    setExtra(merged);
}

std::optional<OAuthTokens> OAuthTokens::fromTokenResponse(const nlohmann::ordered_json &answer,
                                                          const QString &previousRefreshToken) {
    if (!answer.is_object())
        return std::nullopt;
    OAuthTokens tokens;
    // A missing, non-string or empty access token all end the same way, with no tokens at all.
    tokens.accessToken = stringMember(answer, accessTokenKey).value_or(QString());
    if (tokens.accessToken.isEmpty())
        return std::nullopt;
    tokens.refreshToken = stringMember(answer, refreshTokenKey).value_or(previousRefreshToken);
    // Turns a lifetime in seconds into a clock time: 3600 received at 1,000,000 ms gives 4,600,000
    // ms. A value that is not a number leaves 0.
    const auto expiresIn = answer.find(expiresInKey);
    if (expiresIn != answer.end() && expiresIn->is_number())
        tokens.expiresAtMs = Clock::nowMs() + expiresIn->get<qint64>() * 1000;
    nlohmann::ordered_json extra = nlohmann::ordered_json::object();
    for (auto it = answer.begin(); it != answer.end(); ++it) {
        if (it.key() != accessTokenKey && it.key() != refreshTokenKey)
            extra[it.key()] = it.value();
    }
    tokens.setExtra(extra);
    return tokens;
}

std::optional<OAuthTokens> OAuthTokens::load(const QString &service, const QString &account) {
    if (account.isEmpty())
        return std::nullopt;
    const KeychainStore::Result stored = KeychainStore::shared()->read(service, account);
    if (!stored.isSuccess()) {
        // A missing item is normal for an account that is not signed in, so it is not logged. The
        // caller gets none in either case.
        if (stored.status != KeychainStore::Status::NotFound)
            qWarning().noquote() << QStringLiteral("Load tokens: %1").arg(stored.message);
        return std::nullopt;
    }
    // The last argument turns exceptions off; damaged text comes back as a discarded value
    // instead.
    const nlohmann::ordered_json item = nlohmann::ordered_json::parse(
        stored.data.constData(), stored.data.constData() + stored.data.size(), nullptr, false);
    if (item.is_discarded() || !item.is_object())
        return std::nullopt;
    OAuthTokens tokens;
    tokens.accessToken = stringMember(item, accessTokenKey).value_or(QString());
    tokens.refreshToken = stringMember(item, refreshTokenKey).value_or(QString());
    if (const auto at = item.find(expiresAtKey); at != item.end() && at->is_number())
        tokens.expiresAtMs = at->get<qint64>();
    if (const auto extra = item.find(extraKey); extra != item.end() && extra->is_object())
        tokens.setExtra(*extra);
    // A refresh token alone is enough, so a loaded value can have isValid() false and still serve
    // to fetch a new access token.
    if (tokens.accessToken.isEmpty() && tokens.refreshToken.isEmpty())
        return std::nullopt;
    return tokens;
}

bool OAuthTokens::save(const QString &service, const QString &account, const OAuthTokens &tokens) {
    nlohmann::ordered_json item = nlohmann::ordered_json::object();
    item[accessTokenKey] = tokens.accessToken.toStdString();
    item[refreshTokenKey] = tokens.refreshToken.toStdString();
    item[expiresAtKey] = tokens.expiresAtMs;
    item[extraKey] = tokens.extra();
    const KeychainStore::Result result =
        KeychainStore::shared()->write(service, account, QByteArray::fromStdString(item.dump()));
    if (!result.isSuccess())
        qWarning().noquote() << QStringLiteral("Save tokens: %1").arg(result.message);
    return result.isSuccess();
}

// An item that is already gone counts as removed. Other failures are only logged, so the caller
// does not learn of them.
void OAuthTokens::remove(const QString &service, const QString &account) {
    const KeychainStore::Result result = KeychainStore::shared()->remove(service, account);
    if (!result.isSuccess() && result.status != KeychainStore::Status::NotFound)
        qWarning().noquote() << QStringLiteral("Remove tokens: %1").arg(result.message);
}
