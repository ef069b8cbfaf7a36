#pragma once

#include <QDateTime>

// Dates and the millisecond time stamps of the system.
class DateUtils {
public:
    // Midnight at the start of that day in the local time zone.
    static QDateTime dateWithYear(int year, int month, int day);
    // Milliseconds since 1970 to a date.
    static QDateTime dateFromMilliseconds(qint64 milliseconds);
    // A date's milliseconds since 1970, the form of every time stamp.
    static qint64 milliseconds(const QDateTime &date);
};
