#pragma once

#include <QByteArray>
#include <QString>

// The program's one door to OpenSSL: digests, HMAC, PBKDF2, AES-CBC with PKCS#7 padding and
// random bytes. Every function is safe to call from any thread.
class Crypto {
public:
    enum class Digest { MD5, SHA1, SHA256, SHA512 };

    static QByteArray digest(Digest algorithm, const QByteArray &data);
    static QByteArray md5(const QByteArray &data) { return digest(Digest::MD5, data); }
    static QByteArray sha1(const QByteArray &data) { return digest(Digest::SHA1, data); }
    static QByteArray sha256(const QByteArray &data) { return digest(Digest::SHA256, data); }
    static QByteArray sha512(const QByteArray &data) { return digest(Digest::SHA512, data); }

    static QByteArray hmac(Digest algorithm, const QByteArray &key, const QByteArray &data);

    // PBKDF2 with HMAC-SHA1; an empty result when the derivation fails.
    static QByteArray pbkdf2Sha1(const QByteArray &password, const QByteArray &salt, int iterations, int keyLength);

    // AES in CBC mode with PKCS#7 padding, the key size (16, 24 or 32 bytes) choosing AES-128/192/256.
    // Return false, with a short reason, for a key or IV of the wrong size or a failed operation
    // (for decryption most often a wrong key, seen as bad padding).
    static bool aesCbcEncrypt(const QByteArray &key, const QByteArray &iv, const QByteArray &plain, QByteArray *out,
                              QString *reason = nullptr);
    static bool aesCbcDecrypt(const QByteArray &key, const QByteArray &iv, const QByteArray &cipher, QByteArray *out,
                              QString *reason = nullptr);

    // Cryptographically secure random bytes.
    static QByteArray randomBytes(int count);
    static quint32 randomUInt32();

    // Compares without leaking where the first difference lies.
    static bool constantTimeEquals(const QByteArray &a, const QByteArray &b);

    // Overwrites the bytes in a way the compiler cannot drop, then empties the array. Only the
    // array's own buffer is wiped: copies that share or copied it earlier keep their bytes.
    static void wipe(QByteArray &bytes);
};
