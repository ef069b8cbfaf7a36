/*
 * Asks the kernel who holds the other end of a socket and prepares a folder closed to other users,
 * with each failed step ending in refusal.
 */
#include "platform/PeerCredentials.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<uint> PeerCredentials::peerUid(qintptr descriptor) {
    if (descriptor < 0)
        return std::nullopt;
    struct ucred credentials = {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof credentials)
        return std::nullopt;
    return uint(credentials.uid);
}

bool PeerCredentials::isSameUser(qintptr descriptor) {
    const std::optional<uint> uid = peerUid(descriptor);
    return uid && *uid == uint(::getuid());
}

bool PeerCredentials::preparePrivateFolder(const QString &path, QString *reason) {
    const QByteArray native = QFile::encodeName(path);
    const auto fail = [reason, &path](const char *why) {
        if (reason)
            *reason = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(why));
        return false;
    };
    // A folder already there is no failure; the checks below decide whether it will do.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return fail(std::strerror(errno));
    // lstat looks at a link itself, so a link to a folder fails the directory test.
    struct stat info = {};
    if (::lstat(native.constData(), &info) != 0)
        return fail(std::strerror(errno));
    if (!S_ISDIR(info.st_mode))
        return fail("not a folder");
    if (info.st_uid != ::getuid())
        return fail("owned by another user");
    // Mode 0755 masked with 077 leaves 055, so the folder is cut to 0700; 0700 leaves 0 and is not
    // touched.
    if ((info.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return fail(std::strerror(errno));
    return true;
}
