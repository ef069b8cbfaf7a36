#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <mutex>

// The master passwords of the extra databases while the application is locked. A lock takes every
// password out of memory, yet after the unlock the extra databases open again without asking, as they
// did before it. So at the lock they are encrypted under a key derived from the main database's master
// password with a fresh salt, and only the salt, the ciphertext and its MAC stay: nothing in memory
// opens them until the master password is typed again. Any thread.
class SealedPasswords {
public:
    static SealedPasswords &instance();

    // Replaces whatever was sealed before. Passwords by database name; an empty map forgets all.
    void seal(const QString &mainPassword, const QMap<QString, QString> &passwords);
    // The sealed passwords, once, when the main password is the one they were sealed with; an empty
    // map for any other password or when nothing is sealed. A successful open forgets them.
    QMap<QString, QString> open(const QString &mainPassword);
    bool isEmpty() const;
    void clear();

private:
    SealedPasswords() = default;

    mutable std::mutex m_mutex;
    QByteArray m_salt;
    QByteArray m_iv;
    QByteArray m_cipher;
    QByteArray m_mac;
};
