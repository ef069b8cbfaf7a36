/*
 * Turns a secret and a counter into a decimal code: an HMAC over the counter, four bytes cut from
 * the MAC, then the remainder to the wanted number of digits. The constructor is private and
 * create checks the algorithm and digits, so generateOTPForCounter can rely on both.
 */
#include "tools/OTPGenerator.h"

#include "platform/Crypto.h"

namespace {
std::optional<Crypto::Digest> digestNamed(const QString &name) {
    if (name == QLatin1String("SHA1"))
        return Crypto::Digest::SHA1;
    if (name == QLatin1String("SHA256"))
        return Crypto::Digest::SHA256;
    if (name == QLatin1String("SHA512"))
        return Crypto::Digest::SHA512;
    if (name == QLatin1String("MD5"))
        return Crypto::Digest::MD5;
    return std::nullopt;
}
} // namespace

OTPGenerator::OTPGenerator(const QByteArray &secret, const QString &algorithm, quint32 digits)
    : m_algorithm(algorithm), m_secret(secret), m_digits(digits) {}

std::optional<OTPGenerator> OTPGenerator::create(const QByteArray &secret, const QString &algorithm, quint32 digits) {
    if (!digestNamed(algorithm) || digits < 6 || digits > 8)
        return std::nullopt;
    return OTPGenerator(secret, algorithm, digits);
}

QString OTPGenerator::generateOTPForCounter(quint64 counter) const {
    QByteArray message(8, '\0');
    // The counter goes in as eight bytes, highest first: 258 fills the last two with 1 and 2.
    for (int i = 7; i >= 0; --i, counter >>= 8)
        message[i] = char(counter & 0xff);
    const QByteArray mac = Crypto::hmac(*digestNamed(m_algorithm), m_secret, message);
    const auto byte = [&mac](qsizetype i) { return quint32(quint8(mac.at(i))); };
    // A 16-byte MD5 MAC is too short for every 4-bit offset; read its last four bytes then rather than
    // past its end.
    const qsizetype offset = mac.isEmpty() ? 0 : std::min<qsizetype>(byte(mac.size() - 1) & 0x0f, mac.size() - 4);
    quint32 value = 0;
    if (offset >= 0)
        value = (byte(offset) & 0x7f) << 24 | byte(offset + 1) << 16 | byte(offset + 2) << 8 | byte(offset + 3);
    quint32 modulus = 1;
    for (quint32 i = 0; i < m_digits; ++i)
        modulus *= 10;
    // The padding restores leading zeros: a value of 1234000042 with 6 digits leaves 42, shown as
    // 000042.
    return QString::number(value % modulus).rightJustified(int(m_digits), QLatin1Char('0'));
}
