#pragma once

#include <QString>

// An access token issued to a browser client once the user has authorized it: 16 random bytes in
// base64, with the lifetime in minutes that "ask_password" held at issue (-1 never expires, -2
// passes exactly one expiry check). Tokens live in memory only.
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

private:
    QString m_value;
    qint64 m_time = 0;
    qint64 m_askPassword = 0;
    bool m_spent = false;
};
