/*
 * Converts both ways between local calendar dates and UTC-based milliseconds, so midnight's number
 * depends on the machine's time zone.
 */
#include "foundation/DateUtils.h"

QDateTime DateUtils::dateWithYear(int year, int month, int day) {
    return QDateTime(QDate(year, month, day), QTime(0, 0), Qt::LocalTime);
}

QDateTime DateUtils::dateFromMilliseconds(qint64 milliseconds) {
    return QDateTime::fromMSecsSinceEpoch(milliseconds);
}

qint64 DateUtils::milliseconds(const QDateTime &date) {
    return date.toMSecsSinceEpoch();
}
