#pragma once

#include <QString>

// Where the extension and the application meet without TCP: a Unix-domain socket in the user's
// runtime folder ($XDG_RUNTIME_DIR/kestrova/autofill.sock, the folder mode 0700), which no other user
// can take before the application does, unlike a loopback port. Both ends check that the peer is the
// same user. It carries the same HTTP requests as the loopback server.
class AutofillChannel {
public:
    // KST_AUTOFILL_SOCKET names another socket, for tests.
    static inline const char *socketEnvironment = "KST_AUTOFILL_SOCKET";
    static inline const QString folderName = QStringLiteral("kestrova");
    static inline const QString socketName = QStringLiteral("autofill.sock");

    // The socket's path; empty without a runtime folder (nowhere private to put it).
    static QString socketPath();
    // The socket the extension uses: none when a test points it at a loopback port instead.
    static QString clientSocketPath();
};
