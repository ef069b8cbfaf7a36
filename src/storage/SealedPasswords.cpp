/*
 * Encrypts a map of passwords and holds only the sealed result until open() gets the same main
 * password. seal() serialises the map, derives two keys, encrypts and computes a MAC; open()
 * derives the keys again, checks the MAC, decrypts and then forgets the seal. The four members
 * change together under m_mutex, and an empty m_salt stands for nothing sealed. Key derivation is
 * slow by design, so both methods run it outside the lock.
 */
#include "storage/SealedPasswords.h"

#include "platform/Crypto.h"
#include "platform/NeverDestroyed.h"

#include <QDataStream>
#include <QIODevice>

namespace {

constexpr int saltSize = 16;
constexpr int ivSize = 16;
constexpr int keySize = 32;
// As costly as opening a database: the sealed text is worth no less than the file.
constexpr int rounds = 10000;

struct Keys {
    QByteArray cipher;
    QByteArray mac;
};

Keys keysFor(const QString &mainPassword, const QByteArray &salt) {
    QByteArray password = mainPassword.toUtf8();
    QByteArray derived = Crypto::pbkdf2Sha1(password, salt, rounds, 2 * keySize);
    Crypto::wipe(password);
    // One derivation yields 64 bytes: the first 32 become the cipher key, the last 32 the MAC key.
    Keys keys{derived.left(keySize), derived.mid(keySize)};
    Crypto::wipe(derived);
    return keys;
}

void wipe(Keys &keys) {
    Crypto::wipe(keys.cipher);
    Crypto::wipe(keys.mac);
}

} // namespace

SealedPasswords &SealedPasswords::instance() {
    static NeverDestroyed<SealedPasswords> sealed([] { return SealedPasswords(); });
    return *sealed;
}

void SealedPasswords::seal(const QString &mainPassword, const QMap<QString, QString> &passwords) {
    if (passwords.isEmpty() || mainPassword.isEmpty()) {
        clear();
        return;
    }
    QByteArray plain;
    {
        QDataStream stream(&plain, QIODevice::WriteOnly);
        stream << passwords;
    }
    const QByteArray salt = Crypto::randomBytes(saltSize);
    const QByteArray iv = Crypto::randomBytes(ivSize);
    Keys keys = keysFor(mainPassword, salt);
    QByteArray cipher;
    const bool encrypted = !keys.cipher.isEmpty() && Crypto::aesCbcEncrypt(keys.cipher, iv, plain, &cipher);
    Crypto::wipe(plain);
    const QByteArray mac = encrypted ? Crypto::hmac(Crypto::Digest::SHA256, keys.mac, iv + cipher) : QByteArray();
    wipe(keys);
    std::lock_guard lock(m_mutex);
    // A failed encryption empties all four members, so the previous seal goes too and open() finds
    // nothing.
    m_salt = encrypted ? salt : QByteArray();
    m_iv = encrypted ? iv : QByteArray();
    m_cipher = encrypted ? cipher : QByteArray();
    m_mac = mac;
}

QMap<QString, QString> SealedPasswords::open(const QString &mainPassword) {
    QByteArray salt, iv, cipher, mac;
    {
        std::lock_guard lock(m_mutex);
        salt = m_salt;
        iv = m_iv;
        cipher = m_cipher;
        mac = m_mac;
    }
    if (salt.isEmpty() || mainPassword.isEmpty())
        return {};
    Keys keys = keysFor(mainPassword, salt);
    QByteArray plain;
    // The order matters: the MAC over IV and ciphertext is checked first, so a wrong password or
    // altered data stops before decryption. The seal then stays, and another attempt can follow.
    const bool opened = !keys.mac.isEmpty() &&
                        Crypto::constantTimeEquals(Crypto::hmac(Crypto::Digest::SHA256, keys.mac, iv + cipher), mac) &&
                        Crypto::aesCbcDecrypt(keys.cipher, iv, cipher, &plain);
    wipe(keys);
    if (!opened)
        return {};
    QMap<QString, QString> passwords;
    {
        QDataStream stream(plain);
        stream >> passwords;
    }
    Crypto::wipe(plain);
    {
        // Only the seal that was opened is forgotten: a newer one stays for its own unlock.
        std::lock_guard lock(m_mutex);
        // Each seal draws a random salt, which therefore tells whether seal() ran again while the
        // keys were being derived.
        if (m_salt == salt)
            m_salt = m_iv = m_cipher = m_mac = QByteArray();
    }
    return passwords;
}

bool SealedPasswords::isEmpty() const {
    std::lock_guard lock(m_mutex);
    return m_salt.isEmpty();
}

void SealedPasswords::clear() {
    std::lock_guard lock(m_mutex);
    m_salt = m_iv = m_cipher = m_mac = QByteArray();
}
