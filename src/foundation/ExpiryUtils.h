#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// Expiry dates as people write them (12/25, 2025-03-31, 31.12.2026, 25. 3. 15.), read as 23:59:59
// local time of the day they name. Pure after a one-time, thread-safe preparation; any thread.
class ExpiryUtils {
public:
    // The value that stands for "no date".
    static constexpr qint64 noDate = -2;

    // Milliseconds since 1970 of the parsed moment, or noDate.
    static qint64 expiryMillisFromString(const QString &text);
    // The notations, tried in order; the first that matches decides, even when its date is invalid:
    // "yyyy" (31 December), "m/yy" and "m/yyyy" (last day of the month), "a/b/yy" and "a/b/yyyy" (day
    // and month in the order that fits, else the locale's), "yyyy-m-d" (a space may follow each
    // separator, one character may end it) and "yy. m. d." . Separators are "-", "/" and ".".
    static std::optional<QDateTime> expiryDateFromString(const QString &text);
    // 23:59:59 local time of that day; none unless it is a real day in 1970 or later.
    static std::optional<QDateTime> dateForDay(int day, int month, int year);
    // Whether a/b in year y is to be read as day/month: when only one reading is valid that one,
    // when both are the locale's order.
    static bool isDdMmOrderForDay(int a, int b, int year);
    // Two-digit years: below 70 in the 2000s, 70 to 99 in the 1900s; larger numbers unchanged.
    static int year(int n);
    // Days of the month in that year (Gregorian leap years); 0 for a month outside 1 to 12.
    static int lastDayOfMonth(int month, int year);

    // Whether the locale writes the day before the month; read from its short date format at first
    // use and kept.
    static bool isDayFirst();
    // Replaces the order taken from the locale (tests, and a change of language at run time).
    static void setDayFirst(bool dayFirst);
};
