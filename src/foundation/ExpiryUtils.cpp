/*
 * Reads a typed expiry date by trying five anchored patterns and turning the captured numbers into
 * day, month and year. Two-digit years go through year, and an ambiguous day and month through
 * isDdMmOrderForDay. Every branch ends in dateForDay, which alone decides whether the date is
 * real. The shared state is the compiled patterns, the locale's order and an atomic override of
 * it.
 */
#include "foundation/ExpiryUtils.h"

#include <QLocale>
#include <QRegularExpression>
#include <array>
#include <atomic>

namespace {
// The position in the list is the contract: expiryDateFromString picks patterns by index and knows
// what each group means, so reordering the sources needs the same change there.
struct Patterns {
    std::array<QRegularExpression, 5> list;
    Patterns() {
        const char *sources[] = {
            "^([0-9]{4})$",
            "^([0-9]{1,2})[-/.]([0-9]{2}|[0-9]{4})$",
            "^([0-9]{1,2})[-/.]([0-9]{1,2})[-/.]([0-9]{2}|[0-9]{4})$",
            "^([0-9]{4})[-/.] ?([0-9]{1,2})[-/.] ?([0-9]{1,2}).?$",
            "^([0-9]{2}). ([0-9]{1,2}). ([0-9]{1,2}).$",
        };
        for (size_t i = 0; i < list.size(); ++i) {
            list[i].setPattern(QString::fromLatin1(sources[i]));
            list[i].optimize();
        }
    }
};

const Patterns &patterns() {
    static const Patterns compiled;
    return compiled;
}

// The first "d" or "M" in the format decides: "M/d/yy" gives false, "dd.MM.yy" true.
bool localeDayFirst() {
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    for (const QChar c : format) {
        if (c == QLatin1Char('d'))
            return true;
        if (c == QLatin1Char('M'))
            return false;
    }
    return true;
}

// Atomic because setDayFirst may run while other threads parse; 0 and 1 are the forced orders.
std::atomic<int> &dayFirstOverride() {
    static std::atomic<int> value{-1}; // -1: the locale's
    return value;
}

int group(const QRegularExpressionMatch &match, int n) {
    return match.capturedView(n).toInt();
}
} // namespace

qint64 ExpiryUtils::expiryMillisFromString(const QString &text) {
    const auto date = expiryDateFromString(text);
    return date ? date->toMSecsSinceEpoch() : noDate;
}

std::optional<QDateTime> ExpiryUtils::expiryDateFromString(const QString &text) {
    const auto &list = patterns().list;
    if (const auto m = list[0].match(text); m.hasMatch())
        return dateForDay(31, 12, group(m, 1));
    if (const auto m = list[1].match(text); m.hasMatch()) {
        const int month = group(m, 1);
        const int fullYear = year(group(m, 2));
        // "2/24" gives 29 February 2024. For month 13 the last day is 0, which dateForDay refuses.
        return dateForDay(lastDayOfMonth(month, fullYear), month, fullYear);
    }
    if (const auto m = list[2].match(text); m.hasMatch()) {
        const int a = group(m, 1);
        const int b = group(m, 2);
        const int fullYear = year(group(m, 3));
        // "3/25/15" cannot be day/month, so it is swapped to 25 March 2015; if neither order fits,
        // the swapped call returns nothing.
        return isDdMmOrderForDay(a, b, fullYear) ? dateForDay(a, b, fullYear) : dateForDay(b, a, fullYear);
    }
    if (const auto m = list[3].match(text); m.hasMatch())
        return dateForDay(group(m, 3), group(m, 2), group(m, 1));
    // Here the year comes first: "25. 3. 15." is 15 March 2025.
    if (const auto m = list[4].match(text); m.hasMatch())
        return dateForDay(group(m, 3), group(m, 2), year(group(m, 1)));
    return std::nullopt;
}

std::optional<QDateTime> ExpiryUtils::dateForDay(int day, int month, int year) {
    if (day < 1 || month < 1 || month > 12 || year < 1970 || day > lastDayOfMonth(month, year))
        return std::nullopt;
    return QDateTime(QDate(year, month, day), QTime(23, 59, 59), Qt::LocalTime);
}

bool ExpiryUtils::isDdMmOrderForDay(int a, int b, int year) {
    const bool dayMonthValid = a >= 1 && b >= 1 && b <= 12 && a <= lastDayOfMonth(b, year);
    // A valid day/month with a up to 12 also reads as month/day, so 3/4 is left to the locale,
    // while 25/3 is not.
    if (dayMonthValid && a <= 12)
        return isDayFirst();
    return dayMonthValid;
}

int ExpiryUtils::year(int n) {
    if (n < 70)
        return 2000 + n;
    if (n < 100)
        return 1900 + n;
    return n;
}

int ExpiryUtils::lastDayOfMonth(int month, int year) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    return days[month - 1];
}

bool ExpiryUtils::isDayFirst() {
    // Only the locale's answer is kept; the override is loaded at each call, so setDayFirst takes
    // effect at once.
    static const bool fromLocale = localeDayFirst();
    const int forced = dayFirstOverride().load();
    return forced < 0 ? fromLocale : forced == 1;
}

void ExpiryUtils::setDayFirst(bool dayFirst) {
    dayFirstOverride().store(dayFirst ? 1 : 0);
}
