/*
 * Rates a password in the background and turns the rating into a crack-time text and cell colours.
 * setPassword starts the work on a pool thread, and the result comes back on the main queue to
 * setStrength, which stores it and signals the change. Until then the previous strength stays in
 * place.
 */
#include "tools/StrengthIndicatorModel.h"

#include "foundation/PasswordStrengthModel.h"
#include "platform/DispatchQueue.h"
#include "platform/Strings.h"

#include <QPointer>
#include <QThreadPool>
#include <cmath>

namespace {
const QRgb red = 0xE63B2E;
const QRgb amber = 0xF9A825;
const QRgb green = 0x4CAF50;
const QRgb grey = 0x9E9E9E;

// Rounds up, so 61 seconds read as 2 minutes.
QString count(double seconds, double unit, const char *key) {
    const auto n = qint64(std::ceil(seconds / unit));
    return QStringLiteral("%1 %2").arg(n).arg(Strings::localized(QLatin1String(key)));
}
} // namespace

StrengthIndicatorModel::StrengthIndicatorModel(QObject *parent) : QObject(parent) {}

void StrengthIndicatorModel::setPassword(const QString &password) {
    // Set before the empty case returns, because a late result is matched against it and must not
    // bring back a strength for a cleared field.
    m_password = password;
    if (password.isEmpty()) {
        setStrength(std::nullopt);
        return;
    }
    QPointer<StrengthIndicatorModel> self(this);
    QThreadPool::globalInstance()->start([self, password] {
        const auto strength = PasswordStrengthModel::instance().strengthOfPassword(password);
        DispatchQueue::main().async([self, password, strength] {
            // Drops the result when the model is gone or the password has changed: after ab and
            // then abc, the rating of ab is ignored.
            if (self && self->m_password == password)
                self->setStrength(strength);
        });
    });
}

void StrengthIndicatorModel::setStrength(const std::optional<PasswordStrength> &strength) {
    m_strength = strength;
    Q_EMIT strengthChanged();
}

QString StrengthIndicatorModel::crackTime() const {
    if (!m_strength)
        return QString();
    return QStringLiteral("%1 %2").arg(Strings::localized(QStringLiteral("crack_time_prompt")),
                                       crackTimeWithSeconds(m_strength->seconds));
}

QColor StrengthIndicatorModel::colorForCell(int cell) const {
    return colorForCell(cell, m_strength);
}

// A month counts as 31 days and a year as 12 of these, 372 days. Each limit belongs to the larger
// unit: 59 seconds are instant, 60 are 1 minute. An infinite time fails every test and reads as
// centuries.
QString StrengthIndicatorModel::crackTimeWithSeconds(double seconds) {
    constexpr double minute = 60;
    constexpr double hour = 3600;
    constexpr double day = 86400;
    constexpr double month = 31 * day;
    constexpr double year = 12 * month;
    constexpr double century = 100 * year;
    if (seconds < minute)
        return Strings::localized(QStringLiteral("instant_text"));
    if (seconds < hour)
        return count(seconds, minute, "minutes_text");
    if (seconds < day)
        return count(seconds, hour, "hours_text");
    if (seconds < month)
        return count(seconds, day, "days_text");
    if (seconds < year)
        return count(seconds, month, "months_text");
    if (seconds < century)
        return count(seconds, year, "years_text");
    return Strings::localized(QStringLiteral("centuries_text"));
}

QColor StrengthIndicatorModel::colorForCell(int cell, const std::optional<PasswordStrength> &strength) {
    if (!strength)
        return QColor(grey);
    // Cell 0 is lit for every score, a later one when the score exceeds its index: score 2 lights
    // cells 0 and 1, both amber, while scores 0 and 1 light only cell 0, in red.
    const bool lit = cell == 0 || (cell > 0 && cell < cellCount && strength->score > cell);
    return lit ? colorForScore(strength->score) : QColor(grey);
}

QColor StrengthIndicatorModel::colorForScore(qint64 score) {
    if (score <= 1)
        return QColor(red);
    if (score == 2)
        return QColor(amber);
    if (score <= 4)
        return QColor(green);
    return QColor(grey);
}
