#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Computes one HOTP code (RFC 4226 truncation) for a counter; TOTP is the caller's counter choice.
// Immutable: a generator is made afresh for every code.
class OTPGenerator {
public:
    // A generator, or none unless the algorithm is exactly "SHA1", "SHA256", "SHA512" or "MD5" (case
    // matters) and digits is 6, 7 or 8. The secret may be empty.
    static std::optional<OTPGenerator> create(const QByteArray &secret, const QString &algorithm, quint32 digits);

    static QString defaultAlgorithm() { return QStringLiteral("SHA1"); }
    static quint32 defaultDigits() { return 6; }

    const QString &algorithm() const { return m_algorithm; }
    const QByteArray &secret() const { return m_secret; }
    quint32 digits() const { return m_digits; }

    // The code for the counter: exactly digits() decimal characters.
    QString generateOTPForCounter(quint64 counter) const;

private:
    OTPGenerator(const QByteArray &secret, const QString &algorithm, quint32 digits);

    QString m_algorithm;
    QByteArray m_secret;
    quint32 m_digits;
};
