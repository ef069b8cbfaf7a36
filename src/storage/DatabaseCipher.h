#pragma once

#include "platform/Error.h"
#include "storage/DatabaseCipherStrategy.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

// The encrypted container every database file is. Layout, in bytes:
//   magic 0x05 0x05 | version | salt[64] | key-block IV[16] | check salt[64] | key block[96] | payload
// where each bracketed field is length-prefixed by one byte. The key block is AES-256-CBC under
// PBKDF2-HMAC-SHA1(password, salt, 10000) and holds data IV, data key and check value (each
// length-prefixed); the check value is PBKDF2-HMAC-SHA1(data key, check salt, 1000) and proves the
// key block opened with the right password. The payload is the deflated document, AES-CBC under
// the data key and data IV. There is no MAC: integrity rests on the check value and the padding.
//
// The version byte chooses how the password becomes bytes: version 1 keeps the low byte of each
// UTF-16 unit, which folds distinct non-ASCII passwords onto one another and leaves a CJK password a
// few bytes long; every other version takes UTF-8. A password with any character above U+007F is
// therefore written as version 2; an all-ASCII one gives the same bytes either way and stays
// version 1, so those files read in older programs too.
//
// Stateless; safe on any thread.
class DatabaseCipher {
public:
    static constexpr quint16 magic = 0x0505;
    static constexpr quint8 asciiVersion = 1;
    static constexpr quint8 utf8Version = 2;
    static constexpr int keyRounds = 10000;
    static constexpr int checkRounds = 1000;
    // Size of the header and key block in front of the payload.
    static constexpr int headerSize = 247;

    static std::unique_ptr<DatabaseCipherStrategy> strategyForVersion(qint64 version);
    // The version a container for this password is written with.
    static quint8 versionForPassword(const QString &password);

    // The complete container for the (already deflated) document, or nothing with a
    // "database_error" code 5.
    static std::optional<QByteArray> encryptedData(const QByteArray &data, const QString &password, Error *error);
    // The payload plaintext, or nothing with "database_error" code 6: "Wrong magic", "Wrong check sum",
    // or why the container could not be read (damaged, truncated, wrong password).
    static std::optional<QByteArray> decryptedData(const QByteArray &data, const QString &password, Error *error);

    // What decrypting a container's payload needs, once its key block opened with the password.
    struct OpenedKeyBlock {
        QByteArray dataKey;
        QByteArray dataIv;
        qsizetype payloadOffset = 0;
    };
    // decryptedData() in its two steps, with the same errors: opening the key block costs both key
    // derivations, decrypting the payload neither, so a reader of many containers that share one key
    // block (the container fuzz target) derives once.
    static std::optional<OpenedKeyBlock> openKeyBlock(const QByteArray &data, const QString &password, Error *error);
    static std::optional<QByteArray> decryptedPayload(const QByteArray &data, const OpenedKeyBlock &keys, Error *error);

    // Whether a container that does not open with the password is damaged rather than locked with another
    // password: it lacks the magic, ends before its payload, or its key block opens with the password
    // (the check value matches) so that only the payload can be at fault. False when the password does
    // not open the key block, which is what a container of another password looks like.
    static bool isDamaged(const QByteArray &data, const QString &password);

    // Whether the file can be read and starts with the magic. Says nothing of whether it decrypts.
    static bool checkFileMagic(const QString &path);

    // Random bytes; the length is given in bits.
    static QByteArray randomDataWithLength(int bits);
    // 32 bytes of PBKDF2-HMAC-SHA1.
    static QByteArray secretKeyForPassword(const QByteArray &password, const QByteArray &salt, int rounds);
};
