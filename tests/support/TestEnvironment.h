#pragma once

#include <QString>
#include <functional>

// What every test program shares: private XDG folders, UTC, and the event-loop helpers.
namespace TestEnvironment {

// Sets TZ, LC_ALL and private XDG_DATA_HOME / XDG_CONFIG_HOME / XDG_CACHE_HOME folders for this
// process, before any Qt object exists. Returns the temporary root.
QString prepareProcess();

// Puts back the real clock and the default Documents folder after each test.
void installPerTestReset();

} // namespace TestEnvironment

// Turns the event loop until the condition holds or the time-out passes; returns the condition.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 10000);

// Turns the event loop for the given time.
void spinEventLoop(int ms);

// The path of a file under tests/data.
QString testDataPath(const QString &relative);

#include <QByteArray>
#include <QStringList>

struct ProcessResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the developer tool with the arguments and standard input; waits up to 60 seconds. With
// maxFileSize >= 0 the tool can write no file beyond that many bytes, as on a full disk (writes past
// it fail with EFBIG).
ProcessResult runKstool(const QStringList &arguments, const QByteArray &input = QByteArray(), qint64 maxFileSize = -1);
