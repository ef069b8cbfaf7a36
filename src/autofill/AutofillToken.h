#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

// An access token issued to a browser client once the user has authorized it: 16 random bytes in
// base64, with the lifetime in minutes that "ask_password" held at issue (-1 never expires, -2
// passes exactly one expiry check). Tokens live in memory only.
//
// A token also remembers the nonces of the requests that carried it, so that a request captured and
// sent again is refused for as long as the token lives; the nonces go with the token.
class AutofillToken {
public:
    // Issued now, with a fresh value.
    explicit AutofillToken(qint64 askPassword);

    void generate();
    // May spend a one-check token.
    bool isExpired();
    // The same answer without spending anything: a one-check token not yet used is still alive.
    bool hasExpired() const;

    const QString &value() const { return m_value; }
    void setValue(const QString &value) { m_value = value; }
    // Milliseconds since 1970 (Clock).
    qint64 time() const { return m_time; }
    void setTime(qint64 ms) { m_time = ms; }
    qint64 askPassword() const { return m_askPassword; }
    void setAskPassword(qint64 minutes) { m_askPassword = minutes; }

    // Most nonces one token remembers (16 bytes each). A token that has carried this many requests is
    // worn out and refuses every later one, so its client is authorized again: forgetting old nonces
    // instead would let their requests be replayed.
    static constexpr qsizetype maxNonces = 32768;
    // Records the nonce (its decoded bytes) of a request that carries the token; false when the token
    // already carried it or is worn out.
    bool spendNonce(const QByteArray &nonce);
    qsizetype nonceCount() const { return m_nonces.size(); }

private:
    QString m_value;
    qint64 m_time = 0;
    qint64 m_askPassword = 0;
    bool m_spent = false;
    QSet<QByteArray> m_nonces;
};
