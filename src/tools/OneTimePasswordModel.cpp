/*
 * Turns secret text into codes and drives the views that show them. Parsing runs from splitAddress
 * through secretKeyFromString to a key, which passcodeForSecretKey joins with the counter of the
 * moment in a fresh OTPGenerator. Separately, addObserver starts a chain in which run notifies the
 * observers and queues its own successor through scheduleNextRun. m_tickPending keeps that to one
 * queued run at a time, and m_lastCounter tells a new step from a mere countdown.
 */
#include "tools/OneTimePasswordModel.h"

#include "foundation/Base32Codec.h"
#include "foundation/StringUtils.h"
#include "platform/Clock.h"
#include "platform/DispatchQueue.h"
#include "platform/NeverDestroyed.h"
#include "tools/OTPGenerator.h"

#include <QUrl>

namespace {
// The parts of an address that the key reads, taken from the raw text: QUrl would lower-case the
// scheme and host, and an otpauth address must keep "TOTP" apart from "totp".
struct RawAddress {
    QString scheme;
    QString host;
    QString query;
};

bool isSchemeCharacter(QChar c, bool first) {
    const char16_t u = c.unicode();
    const bool letter = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
    if (first)
        return letter;
    return letter || (u >= '0' && u <= '9') || u == '+' || u == '-' || u == '.';
}

std::optional<RawAddress> splitAddress(const QString &text) {
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return std::nullopt;
    for (qsizetype i = 0; i < colon; ++i) {
        if (!isSchemeCharacter(text.at(i), i == 0))
            return std::nullopt;
    }
    RawAddress address;
    address.scheme = text.left(colon);
    QString rest = text.mid(colon + 1);
    // The fragment goes first, so a question mark inside it is not taken for the start of the
    // query.
    const qsizetype fragment = rest.indexOf(QLatin1Char('#'));
    if (fragment >= 0)
        rest.truncate(fragment);
    const qsizetype question = rest.indexOf(QLatin1Char('?'));
    if (question >= 0) {
        address.query = rest.mid(question + 1);
        rest.truncate(question);
    }
    if (rest.startsWith(QLatin1String("//"))) {
        QString authority = rest.mid(2);
        const qsizetype slash = authority.indexOf(QLatin1Char('/'));
        if (slash >= 0)
            authority.truncate(slash);
        const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
        if (at >= 0)
            authority.remove(0, at + 1);
        const qsizetype port = authority.lastIndexOf(QLatin1Char(':'));
        // An authority that ends in ] is a bracketed IPv6 host without a port; its last colon
        // belongs to the host.
        if (port >= 0 && !authority.endsWith(QLatin1Char(']')))
            authority.truncate(port);
        address.host = QUrl::fromPercentEncoding(authority.toUtf8());
    }
    return address;
}
} // namespace

OneTimePasswordModel &OneTimePasswordModel::instance() {
    static NeverDestroyed<OneTimePasswordModel> model([] { return OneTimePasswordModel(); });
    return *model;
}

std::optional<OneTimePasswordSecretKey> OneTimePasswordModel::secretKeyFromString(const QString &text) const {
    OneTimePasswordSecretKey key;
    const std::optional<RawAddress> address = splitAddress(text);
    if (address && address->scheme == QLatin1String("otpauth")) {
        if (address->host == QLatin1String("totp")) {
            const QStringList items = address->query.split(QLatin1Char('&'));
            for (const QString &item : items) {
                const qsizetype equals = item.indexOf(QLatin1Char('='));
                if (equals < 0)
                    continue;
                // Decoding comes after the splitting, so an encoded & or = inside a value stays
                // part of it.
                const QString name = QUrl::fromPercentEncoding(item.left(equals).toUtf8());
                const QString value = QUrl::fromPercentEncoding(item.mid(equals + 1).toUtf8());
                // An empty value neither overwrites a default nor sets an empty secret. When a
                // name occurs twice, the last value that is not empty wins.
                if (value.isEmpty())
                    continue;
                if (name == QLatin1String("secret")) {
                    key.setSecret(decodeBase32String(value));
                } else if (name == QLatin1String("algorithm")) {
                    key.setAlgorithm(value);
                } else if (name == QLatin1String("digits")) {
                    const qint64 digits = StringUtils::integerValue(value);
                    key.setDigits(digits == 6 || digits == 8 ? digits : 6);
                }
            }
        }
    } else {
        // Text that is not an address with the exact scheme otpauth is decoded whole. This sets a
        // secret even when the decoded bytes are empty, so the check below turns away only otpauth
        // addresses.
        key.setSecret(decodeBase32String(text));
    }
    if (!key.secret())
        return std::nullopt;
    return key;
}

QByteArray OneTimePasswordModel::decodeBase32String(const QString &text) const {
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    compact.remove(QLatin1Char('-'));
    return Base32Codec::dataFromBase32String(compact);
}

std::optional<QString> OneTimePasswordModel::passcodeForSecretKey(const OneTimePasswordSecretKey &key) const {
    return passcodeForSecretKey(key, Clock::nowMs());
}

std::optional<QString> OneTimePasswordModel::passcodeForSecretKey(const OneTimePasswordSecretKey &key,
                                                                  qint64 nowMs) const {
    // The range check comes before the cast to quint32, which could turn a negative or very large
    // count into another number; create then narrows it to 6 to 8.
    if (!key.secret() || key.digits() < 0 || key.digits() > 8)
        return std::nullopt;
    const auto generator = OTPGenerator::create(*key.secret(), key.algorithm(), quint32(key.digits()));
    if (!generator)
        return std::nullopt;
    return generator->generateOTPForCounter(quint64(counterAtTime(nowMs)));
}

void OneTimePasswordModel::addObserver(const std::shared_ptr<OneTimePasswordModelObserver> &observer) {
    if (!observer)
        return;
    const bool wasIdle = m_holders.empty();
    bool found = false;
    // Goes backwards because erase returns the position after the removed holder, from which the
    // next --it reaches the one not yet visited.
    for (auto it = m_holders.end(); it != m_holders.begin();) {
        --it;
        const auto held = it->observer();
        if (!held)
            it = m_holders.erase(it);
        else if (held == observer)
            found = true;
    }
    if (!found)
        m_holders.emplace_back(observer);
    // Everyone hears of a "change" at the next tick, so a newly added view reads its code at once.
    m_lastCounter = 0;
    // A run may still be queued when the last observer has left and a new one comes; starting
    // another then would double the tick. The queued call holds a bare this, so the model must
    // outlive it.
    if (wasIdle && !m_tickPending) {
        m_tickPending = true;
        DispatchQueue::main().async([this] { run(); });
    }
}

void OneTimePasswordModel::removeObserver(const OneTimePasswordModelObserver *observer) {
    for (auto it = m_holders.begin(); it != m_holders.end(); ++it) {
        if (it->observer().get() == observer) {
            m_holders.erase(it);
            return;
        }
    }
}

void OneTimePasswordModel::run() {
    // Cleared first: left set, it would keep scheduleNextRun from queuing the next run.
    m_tickPending = false;
    if (m_holders.empty())
        return;
    const qint64 now = Clock::nowMs();
    const qint64 counter = counterAtTime(now);
    if (counter != m_lastCounter) {
        m_lastCounter = counter;
        notifyCounterChange();
    }
    // At 12 seconds into a step 18000 of 30000 ms are left, a phase of 0.6; the first moment of a
    // step gives 1.
    notifyCountdownWithPhase(double(counterStartTime(counter + 1) - now) / double(stepMs));
    scheduleNextRun(now, counter);
}

void OneTimePasswordModel::scheduleNextRun(qint64 nowMs, qint64 counter) {
    // An observer may have emptied the list and added to it while being notified, in which case
    // addObserver has already queued a run.
    if (m_tickPending)
        return;
    // The next whole tenth of a second counted from the start of the step.
    const qint64 intoStep = nowMs - counterStartTime(counter);
    // At 12345 ms into the step this gives 100 - 45 = 55; an exact tenth gives 100, never 0. The
    // added 100 and second remainder keep the delay in 1 to 100 for a negative intoStep too.
    const qint64 delay = 100 - ((intoStep % 100) + 100) % 100;
    m_tickPending = true;
    DispatchQueue::main().asyncAfter(delay, [this] { run(); });
}

void OneTimePasswordModel::notifyCountdownWithPhase(double phase) {
    // An observer may add or remove holders during the call, which could invalidate iterators into
    // m_holders, so the loop runs over a copy.
    const std::vector<ObserverHolder> snapshot = m_holders;
    for (const ObserverHolder &holder : snapshot) {
        if (const auto observer = holder.observer())
            observer->oneTimePasswordCountdownWithPhase(phase);
    }
}

void OneTimePasswordModel::notifyCounterChange() {
    const std::vector<ObserverHolder> snapshot = m_holders;
    for (const ObserverHolder &holder : snapshot) {
        if (const auto observer = holder.observer())
            observer->oneTimePasswordCounterDidChange();
    }
}

QString OneTimePasswordModel::displayCode(const QString &code, bool rightToLeft) {
    if (rightToLeft)
        return code;
    const qsizetype half = code.size() / 2;
    return QChar(0x202A) + code.left(half) + QLatin1Char(' ') + code.mid(half) + QChar(0x202C) + QChar(0x202C);
}
