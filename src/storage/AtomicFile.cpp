/*
 * Writes a file through a temporary neighbour that takes the target's name only once its bytes are
 * complete and flushed. The order is write, flush, close, rename, then flush the folder. Each
 * failure before the rename succeeds removes the temporary file and reports the errno of the step
 * that failed.
 */
#include "storage/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

Error fileError(int code, const QString &what, const QString &path) {
    return Error(AtomicFile::errorDomain, code,
                 QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(code))));
}

bool writeAll(int fd, const QByteArray &data) {
    const char *next = data.constData();
    qsizetype remaining = data.size();
    while (remaining > 0) {
        // One call may write less than asked, so the loop moves on by the count returned. Requests
        // are capped at 1 GiB: 3 GiB take at least three calls.
        const ssize_t written = ::write(fd, next, size_t(qMin<qsizetype>(remaining, 1 << 30)));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        next += written;
        remaining -= written;
    }
    return true;
}

// Flushes the folder entry so that the rename survives a power loss. Errors are ignored because
// the target is already replaced by then.
void syncDirectory(const QByteArray &directory) {
    const int fd = ::open(directory.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool AtomicFile::write(const QString &path, const QByteArray &data, const QString &tempFileName, Error *error) {
    const QFileInfo target(path);
    const QString directory = target.absolutePath();
    const QString tempPath = directory + QLatin1Char('/') + tempFileName;
    const QByteArray nativeTemp = QFile::encodeName(tempPath);
    const QByteArray nativeTarget = QFile::encodeName(target.absoluteFilePath());

    // O_EXCL refuses an existing temporary file, which is then left untouched.
    const int fd = ::open(nativeTemp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        setError(error, fileError(errno, QStringLiteral("Cannot create"), tempPath));
        return false;
    }
    if (!writeAll(fd, data) || ::fsync(fd) != 0) {
        // Saved first, since close and unlink may overwrite errno.
        const int code = errno;
        ::close(fd);
        ::unlink(nativeTemp.constData());
        setError(error, fileError(code, QStringLiteral("Cannot write"), tempPath));
        return false;
    }
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(nativeTemp.constData());
        setError(error, fileError(code, QStringLiteral("Cannot write"), tempPath));
        return false;
    }
    if (::rename(nativeTemp.constData(), nativeTarget.constData()) != 0) {
        const int code = errno;
        ::unlink(nativeTemp.constData());
        setError(error, fileError(code, QStringLiteral("Cannot replace"), path));
        return false;
    }
    syncDirectory(QFile::encodeName(directory));
    return true;
}
