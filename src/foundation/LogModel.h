#pragma once

#include "platform/Error.h"

#include <QString>
#include <mutex>

// The short diagnostic log kept in memory and shown in the about window; never written to a file.
// Any thread may log. Lines are "time message" or "time labelvalue", each ending "\r\n", after a
// two-line header.
class LogModel {
public:
    static LogModel &instance();

    LogModel();

    // Text := the header.
    void reset();
    void logMessage(const QString &message);
    void logArgument(const QString &label, const QString &value);
    // One line per error of the chain, outermost first; nothing for a null error.
    void logError(const Error &error);
    // Empties the whole text, header included, once it is longer than maxLength UTF-16 units.
    void clear();
    // Part of erasing all data: back to the header.
    void eraseData();

    QString text() const;
    // The time text of a new line.
    static QString time();
    static QString header();

    static constexpr qsizetype maxLength = 51200;

private:
    void append(const QString &line);

    mutable std::mutex m_mutex;
    QString m_text;
};
