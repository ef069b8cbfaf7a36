#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// Who is at the other end of a Unix-domain socket, as the kernel tells it (SO_PEERCRED), and a
// private folder for such sockets: a local channel is trusted only between processes of one user.
class PeerCredentials {
public:
    // The user id of the peer process; none when the descriptor is no connected Unix socket.
    static std::optional<uint> peerUid(qintptr descriptor);
    // Whether the peer runs as this process's user.
    static bool isSameUser(qintptr descriptor);

    // Makes the folder (and not its parents) with mode 0700, or checks one already there: it must be
    // a real folder (no link) owned by this user, and is made private when it is not. False, with
    // the reason, when it cannot be trusted.
    static bool preparePrivateFolder(const QString &path, QString *reason = nullptr);
};
