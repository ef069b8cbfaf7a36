#pragma once

#include "tools/ObserverHolder.h"
#include "tools/OneTimePasswordSecretKey.h"

#include <QString>
#include <optional>
#include <vector>

// Time-based one-time passwords (30-second steps from the Unix epoch): parses the secret text of a
// card field, computes codes, and runs the one shared tick that tells every shown code when the step
// changes and how much of it is left. Main thread only.
class OneTimePasswordModel {
public:
    static constexpr qint64 stepMs = 30000;

    static OneTimePasswordModel &instance();

    // The key in a whole "otpauth://totp/..." address or a bare base32 secret; none when the text
    // gives no secret (an otpauth address of another kind, or without a "secret" item).
    std::optional<OneTimePasswordSecretKey> secretKeyFromString(const QString &text) const;

    // Base32 with every space and "-" removed first, so grouped secrets decode as written.
    QByteArray decodeBase32String(const QString &text) const;

    // The current code, or none when the key's algorithm or number of digits is not accepted.
    std::optional<QString> passcodeForSecretKey(const OneTimePasswordSecretKey &key) const;
    // The code at the given moment (milliseconds since 1970).
    std::optional<QString> passcodeForSecretKey(const OneTimePasswordSecretKey &key, qint64 nowMs) const;

    // A code split after half its digits with a space between, inside left-to-right embedding
    // marks; unsplit in a right-to-left interface.
    static QString displayCode(const QString &code, bool rightToLeft);

    static qint64 counterAtTime(qint64 ms) { return ms / stepMs; }
    static qint64 counterStartTime(qint64 counter) { return counter * stepMs; }

    // Adds the observer once (held weakly); every observer hears of a step change at the next tick.
    // The tick starts with the first observer and runs every 100 ms until it finds none.
    void addObserver(const std::shared_ptr<OneTimePasswordModelObserver> &observer);
    void removeObserver(const OneTimePasswordModelObserver *observer);

private:
    OneTimePasswordModel() = default;

    void run();
    void scheduleNextRun(qint64 nowMs, qint64 counter);
    void notifyCountdownWithPhase(double phase);
    void notifyCounterChange();

    std::vector<ObserverHolder> m_holders;
    qint64 m_lastCounter = 0;
    bool m_tickPending = false;
};
