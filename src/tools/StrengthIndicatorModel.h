#pragma once

#include "foundation/PasswordStrength.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <optional>

// What a strength indicator shows: four coloured cells and a crack-time line for the last password
// given. The view only draws this; ratings run off the main thread and a rating overtaken by a newer
// password is dropped. Main thread only.
class StrengthIndicatorModel : public QObject {
    Q_OBJECT
public:
    static constexpr int cellCount = 4;

    explicit StrengthIndicatorModel(QObject *parent = nullptr);

    const QString &password() const { return m_password; }
    const std::optional<PasswordStrength> &strength() const { return m_strength; }

    // Rates the password in the background; an empty one clears the rating at once.
    void setPassword(const QString &password);
    // Shows this rating now (none: the idle bar and no text).
    void setStrength(const std::optional<PasswordStrength> &strength);

    // "<prompt> <time>" for the shown rating; empty when there is none.
    QString crackTime() const;
    QColor colorForCell(int cell) const;

    // The crack time in words, coarser as it grows: instant, minutes, hours, days, months of 31 days,
    // years of 12 such months, then centuries. Counts are rounded up.
    static QString crackTimeWithSeconds(double seconds);
    // Cell i (0 to 3) of a rating: cell 0 always lit, cell i lit when the score exceeds i.
    static QColor colorForCell(int cell, const std::optional<PasswordStrength> &strength);
    static QColor colorForScore(qint64 score);

Q_SIGNALS:
    // The rating shown changed (also to none).
    void strengthChanged();

private:
    QString m_password;
    std::optional<PasswordStrength> m_strength;
};
