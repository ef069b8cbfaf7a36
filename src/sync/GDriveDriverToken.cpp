/*
 * Converts an authorisation between its stored JSON, the token endpoint's answer and the value
 * used in memory, and tells when the access token is due for renewal. Both readers parse without
 * exceptions and answer none for unusable input. The stored form carries an absolute expiry time,
 * whereas the endpoint sends a lifetime in seconds, which is added to the caller's clock.
 */
#include "GDriveDriverToken.h"

#include <nlohmann/json.hpp>

using Json = nlohmann::json;

namespace {

// A missing member and one of another type, such as null or a number, both read as empty; get()
// would throw on the wrong type.
QString stringMember(const Json &object, const char *name) {
    const auto found = object.find(name);
    if (found == object.end() || !found->is_string())
        return QString();
    return QString::fromStdString(found->get<std::string>());
}

} // namespace

// With an expiry of 1,000,000 the token is due from 940,000 on. An unknown expiry, 0, makes it due
// only when the access token is empty.
bool GDriveDriverToken::needsRefresh(qint64 nowMs) const {
    return accessToken.isEmpty() || (expiresAtMs > 0 && nowMs >= expiresAtMs - refreshMarginMs);
}

QByteArray GDriveDriverToken::toJson() const {
    Json object = Json::object();
    object["access_token"] = accessToken.toStdString();
    object["refresh_token"] = refreshToken.toStdString();
    object["scope"] = scope.toStdString();
    object["expires_at"] = expiresAtMs;
    return QByteArray::fromStdString(object.dump());
}

std::optional<GDriveDriverToken> GDriveDriverToken::fromJson(const QByteArray &json) {
    // The false argument turns parse errors into a discarded value, which is not an object and so
    // fails the next check.
    const Json object = Json::parse(json.toStdString(), nullptr, false);
    if (!object.is_object())
        return std::nullopt;
    GDriveDriverToken token;
    token.accessToken = stringMember(object, "access_token");
    token.refreshToken = stringMember(object, "refresh_token");
    token.scope = stringMember(object, "scope");
    const auto expires = object.find("expires_at");
    if (expires != object.end() && expires->is_number_integer())
        token.expiresAtMs = expires->get<qint64>();
    if (!token.canAuthorize())
        return std::nullopt;
    return token;
}

std::optional<GDriveDriverToken> GDriveDriverToken::fromTokenAnswer(const QByteArray &body, qint64 nowMs,
                                                                    const GDriveDriverToken &previous) {
    const Json object = Json::parse(body.toStdString(), nullptr, false);
    if (!object.is_object())
        return std::nullopt;
    // Starting from the previous token keeps its refresh token and scope where the answer has
    // none.
    GDriveDriverToken token = previous;
    token.accessToken = stringMember(object, "access_token");
    if (token.accessToken.isEmpty())
        return std::nullopt;
    if (const QString refresh = stringMember(object, "refresh_token"); !refresh.isEmpty())
        token.refreshToken = refresh;
    if (const QString scope = stringMember(object, "scope"); !scope.isEmpty())
        token.scope = scope;
    // The previous expiry belongs to the replaced access token and must not carry over. With nowMs
    // 1,000,000 and "expires_in" 3600 the new one is 4,600,000.
    token.expiresAtMs = 0;
    const auto expiresIn = object.find("expires_in");
    if (expiresIn != object.end() && expiresIn->is_number())
        token.expiresAtMs = nowMs + expiresIn->get<qint64>() * 1000;
    return token;
}
