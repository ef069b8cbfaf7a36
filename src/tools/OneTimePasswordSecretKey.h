#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// A one-time-password secret parsed from the text of a card field. Callers may keep one as long as
// the text it came from does not change.
class OneTimePasswordSecretKey {
public:
    // No secret yet (it is none, which differs from an empty secret).
    const std::optional<QByteArray> &secret() const { return m_secret; }
    void setSecret(std::optional<QByteArray> secret) { m_secret = std::move(secret); }

    // The HMAC algorithm as the address wrote it; only the exact names of OTPGenerator give codes.
    const QString &algorithm() const { return m_algorithm; }
    void setAlgorithm(const QString &algorithm) { m_algorithm = algorithm; }

    qint64 digits() const { return m_digits; }
    void setDigits(qint64 digits) { m_digits = digits; }

private:
    std::optional<QByteArray> m_secret;
    QString m_algorithm = QStringLiteral("SHA1");
    qint64 m_digits = 6;
};
