/*
 * Isolates a test process from the user's settings and gives tests ways to wait for asynchronous
 * work. The environment variables are set once, before the application object reads them, and
 * point into a temporary folder; a GoogleTest listener then undoes clock and folder overrides
 * after each test. The waiting helpers turn the event loop on the calling thread, while runKstool
 * blocks until its child process ends.
 */
#include "support/TestEnvironment.h"

#include "platform/Clock.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {
class PerTestReset : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo &) override {
        Clock::setReal();
        Paths::setDocumentsDirectory(QString());
    }
};
} // namespace

QString TestEnvironment::prepareProcess() {
    setenv("TZ", "UTC", 1);
    tzset();
    // A locale or platform plugin chosen by the caller wins over the default, so one run can use a
    // real display.
    if (!getenv("LC_ALL"))
        setenv("LC_ALL", "C.UTF-8", 1);
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Static, so the folder lasts as long as the process and is removed at its normal exit.
    static QTemporaryDir root(QDir::tempPath() + QStringLiteral("/kestrova-test-XXXXXX"));
    const QByteArray base = root.path().toUtf8();
    for (const char *name : {"data", "config", "cache", "runtime"})
        QDir().mkpath(root.path() + QLatin1Char('/') + QLatin1String(name));
    setenv("XDG_DATA_HOME", (base + "/data").constData(), 1);
    setenv("XDG_CONFIG_HOME", (base + "/config").constData(), 1);
    setenv("XDG_CACHE_HOME", (base + "/cache").constData(), 1);
    return root.path();
}

void TestEnvironment::installPerTestReset() {
    // GoogleTest takes ownership of an appended listener and deletes it.
    testing::UnitTest::GetInstance()->listeners().Append(new PerTestReset);
}

// The condition is tested before the first turn and once more after the deadline, so even a
// time-out of 0 gives it a chance.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents returns at once when nothing is pending; the pause keeps the loop from
        // taking a whole core.
        QThread::msleep(1);
    }
    return true;
}

void spinEventLoop(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

QString testDataPath(const QString &relative) {
    return QStringLiteral(KESTROVA_TEST_DATA_DIR) + QLatin1Char('/') + relative;
}

#include <QProcess>

ProcessResult runKstool(const QStringList &arguments, const QByteArray &input, qint64 maxFileSize) {
    QProcess process;
    if (maxFileSize >= 0) {
        // Runs in the child between fork and exec, so the limit binds the tool and not the test
        // program. Both settings survive the exec.
        process.setChildProcessModifier([maxFileSize] {
            // Ignored, the signal that would end the process turns into a failed write.
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{rlim_t(maxFileSize), rlim_t(maxFileSize)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    process.start(QStringLiteral(KESTROVA_KSTOOL), arguments);
    ProcessResult result;
    if (!process.waitForStarted(10000))
        return result;
    if (!input.isEmpty())
        process.write(input);
    // Gives the tool end of file on its standard input, even when there was no input; a tool
    // reading to the end would otherwise wait on.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    // After a crash the exit code means nothing, so it becomes -1, the same value as for a failed
    // start or a time-out.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}
