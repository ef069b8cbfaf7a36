/*
 * Collects diagnostic lines in one string that a mutex guards. The logging methods build a
 * complete line first and pass it to append, which holds the lock only while adding it. The mutex
 * is not recursive, so no method may call append or reset while holding it.
 */
#include "foundation/LogModel.h"

#include "foundation/MiscUtils.h"
#include "platform/Clock.h"
#include "platform/NeverDestroyed.h"

#include <QDateTime>
#include <QSysInfo>

LogModel &LogModel::instance() {
    static NeverDestroyed<LogModel> log([] { return LogModel(); });
    return *log;
}

LogModel::LogModel() {
    reset();
}

QString LogModel::header() {
    // The header names the program's version and the system it runs on.
    return QStringLiteral("Kestrova Version %1\r\n%2\r\n").arg(MiscUtils::appVersion(), QSysInfo::prettyProductName());
}

QString LogModel::time() {
    return MiscUtils::timeStringFromDate(QDateTime::fromMSecsSinceEpoch(Clock::nowMs()));
}

void LogModel::reset() {
    const QString fresh = header();
    std::lock_guard lock(m_mutex);
    m_text = fresh;
}

void LogModel::append(const QString &line) {
    std::lock_guard lock(m_mutex);
    m_text += line;
}

void LogModel::logMessage(const QString &message) {
    // The two-argument arg fills both places in one pass, so a "%1" inside the message stays as it
    // is.
    append(QStringLiteral("%1 %2\r\n").arg(time(), message));
}

void LogModel::logArgument(const QString &label, const QString &value) {
    append(QStringLiteral("%1 %2%3\r\n").arg(time(), label, value));
}

void LogModel::logError(const Error &error) {
    if (error.isNull())
        return;
    logMessage(error.description);
    // An error with one underlying cause gives two lines, each with its own time.
    for (const Error *cause = error.underlying.get(); cause; cause = cause->underlying.get())
        logMessage(cause->description);
}

void LogModel::clear() {
    std::lock_guard lock(m_mutex);
    // Nothing is trimmed while appending, so the text can pass the limit until this is called. A
    // text of exactly 51200 units is kept.
    if (m_text.size() > maxLength)
        m_text = QString(QLatin1String(""));
}

void LogModel::eraseData() {
    reset();
}

QString LogModel::text() const {
    std::lock_guard lock(m_mutex);
    return m_text;
}
