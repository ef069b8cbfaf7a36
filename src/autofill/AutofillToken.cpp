/*
 * Decides whether a token may still be used, from its age, its one-check state and the nonces it
 * has carried.
 */
#include "autofill/AutofillToken.h"

#include "autofill/AutofillCipher.h"
#include "autofill/AutofillConstants.h"
#include "platform/Clock.h"

AutofillToken::AutofillToken(qint64 askPassword) : m_time(Clock::nowMs()), m_askPassword(askPassword) {
    generate();
}

void AutofillToken::generate() {
    m_value = AutofillCipher::base64Lines(AutofillCipher::randomDataWithLength(AutofillConstants::tokenLength));
}

bool AutofillToken::isExpired() {
    if (m_askPassword == -1)
        return false;
    // The first check passes but leaves a lifetime of 0 and m_spent set, so the second check
    // fails.
    if (m_askPassword == -2) {
        m_askPassword = 0;
        m_spent = true;
        return false;
    }
    // A one-check token stays spent even when the next check falls in the same millisecond.
    if (m_spent)
        return true;
    const qint64 now = Clock::nowMs();
    // An issue time in the future means the clock went back; the token counts as expired.
    if (m_time > now)
        return true;
    // With 5 minutes, a token is alive at 300000 ms and expired at 300001.
    return m_time + m_askPassword * 60 * 1000 < now;
}

bool AutofillToken::hasExpired() const {
    if (m_askPassword == -1 || m_askPassword == -2)
        return false;
    AutofillToken copy = *this;
    return copy.isExpired();
}

bool AutofillToken::spendNonce(const QByteArray &nonce) {
    if (m_nonces.size() >= maxNonces || m_nonces.contains(nonce))
        return false;
    m_nonces.insert(nonce);
    return true;
}
