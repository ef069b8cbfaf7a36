#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The Google authorisation of one database: the short-lived access token, the refresh token that
// renews it, and the granted scope. Its JSON form is what the keychain item holds; it is never
// written anywhere else. A plain value.
class GDriveDriverToken {
public:
    QString accessToken;
    QString refreshToken;
    QString scope;
    // When the access token stops working, milliseconds of Clock time; 0: unknown.
    qint64 expiresAtMs = 0;

    // Whether requests can be authorised, now or after a refresh.
    bool canAuthorize() const { return !accessToken.isEmpty() || !refreshToken.isEmpty(); }
    // Whether the access token must be renewed before the next request; renewed a minute early so
    // that a request never starts with a token about to lapse.
    bool needsRefresh(qint64 nowMs) const;

    QByteArray toJson() const;
    // None for bytes that are not an authorisation of this form (also for earlier versions' archives).
    static std::optional<GDriveDriverToken> fromJson(const QByteArray &json);
    // The token endpoint's JSON answer; an answer without a refresh token keeps the previous one, as
    // refresh answers usually carry none.
    static std::optional<GDriveDriverToken> fromTokenAnswer(const QByteArray &body, qint64 nowMs,
                                                            const GDriveDriverToken &previous);

    static constexpr qint64 refreshMarginMs = 60 * 1000;
};
