/*
 * Writes and reads the encrypted container in two layers: a key derived from the password opens a
 * small key block, and the random data key inside that block opens the payload. Writer and readers
 * handle the fields in one fixed order, because only that order and the length bytes tell them
 * apart. The helpers throw CipherFailure, which the public methods using them turn into an Error
 * or, in isDamaged, into a verdict. Decryption runs openKeyBlock first, since decryptedPayload
 * needs the keys and offset it yields.
 */
#include "storage/DatabaseCipher.h"

#include "platform/Crypto.h"
#include "storage/StorageConstants.h"
#include "storage/Version1Strategy.h"
#include "storage/Version2Strategy.h"

#include <QFile>

namespace {

// The first three are in bits, as randomDataWithLength takes them, so 512 gives 64 bytes. The last
// is in bytes: 32 of them make a 256-bit AES key.
constexpr int saltBits = 512;
constexpr int ivBits = 128;
constexpr int keyBits = 256;
constexpr int derivedKeyLength = 32;

// Why a step of the codec failed; caught at the two entry points and turned into an Error.
struct CipherFailure {
    QString reason;
};

// Reads the container front to back; every read is checked against the end of the buffer, so a
// length byte taken from a damaged file can never lead past it.
class ByteReader {
public:
    explicit ByteReader(const QByteArray &data, qsizetype position = 0) : m_data(data), m_position(position) {}

    qsizetype position() const { return m_position; }

    quint8 getByte() {
        require(1);
        return quint8(m_data.at(m_position++));
    }

    // Low byte first, to match appendShort: the bytes 0x34 0x12 read as 0x1234.
    quint16 getShort() {
        require(2);
        const quint16 low = quint8(m_data.at(m_position));
        const quint16 high = quint8(m_data.at(m_position + 1));
        m_position += 2;
        return quint16(low | (high << 8));
    }

    // A zero length byte gives an empty array. With a length byte of 64 and only 10 bytes left
    // this throws before copying, though the length byte itself is already consumed.
    QByteArray getByteArray() {
        const int length = getByte();
        require(length);
        QByteArray bytes = m_data.mid(m_position, length);
        m_position += length;
        return bytes;
    }

    // Everything from the position to the end, decrypted; the position stays.
    QByteArray getDecryptedData(const QByteArray &key, const QByteArray &iv) const {
        QByteArray plain;
        QString reason;
        if (!Crypto::aesCbcDecrypt(key, iv, m_data.mid(m_position), &plain, &reason))
            throw CipherFailure{QStringLiteral("Failed to decrypt data: %1").arg(reason)};
        return plain;
    }

private:
    void require(qsizetype count) const {
        // Compares with what is left instead of adding count to the position, so no sum can
        // overflow. At offset 240 of 247 a request for 7 bytes passes and one for 8 throws.
        if (count > m_data.size() - m_position)
            throw CipherFailure{QStringLiteral("Range error: %1 bytes wanted at offset %2 of %3")
                                    .arg(count)
                                    .arg(m_position)
                                    .arg(m_data.size())};
    }

    // A reference, not a copy: the array must outlive the reader.
    const QByteArray &m_data;
    qsizetype m_position = 0;
};

void appendByte(QByteArray &out, quint8 value) {
    out.append(char(value));
}

void appendShort(QByteArray &out, quint16 value) {
    out.append(char(value & 0xff));
    out.append(char(value >> 8));
}

void appendByteArray(QByteArray &out, const QByteArray &bytes) {
    // The length has to fit its one-byte prefix; the longest field written here is the key block
    // with 96 bytes.
    Q_ASSERT(bytes.size() <= 255);
    appendByte(out, quint8(bytes.size()));
    out.append(bytes);
}

void appendEncryptedData(QByteArray &out, const QByteArray &plain, const QByteArray &key, const QByteArray &iv) {
    QByteArray cipher;
    QString reason;
    if (!Crypto::aesCbcEncrypt(key, iv, plain, &cipher, &reason))
        throw CipherFailure{QStringLiteral("Failed to encrypt data: %1").arg(reason)};
    out.append(cipher);
}

QByteArray deriveKey(const QByteArray &password, const QByteArray &salt, int rounds) {
    QByteArray key = Crypto::pbkdf2Sha1(password, salt, rounds, derivedKeyLength);
    // A result of any other length counts as failure, so no AES step or check value ever works
    // with a short or empty key.
    if (key.size() != derivedKeyLength)
        throw CipherFailure{QStringLiteral("Failed to generate secret key")};
    return key;
}

Error cipherError(int code, const QString &description) {
    return Error(Storage::errorDomain, code, description);
}

} // namespace

// No version byte is rejected: an unknown one, such as 7, takes the second strategy as well.
std::unique_ptr<DatabaseCipherStrategy> DatabaseCipher::strategyForVersion(qint64 version) {
    if (version == 1)
        return std::make_unique<Version1Strategy>();
    return std::make_unique<Version2Strategy>();
}

quint8 DatabaseCipher::versionForPassword(const QString &password) {
    for (const QChar c : password) {
        // Testing single UTF-16 units is enough, because both halves of a surrogate pair also lie
        // above 0x7f. One such unit decides for the whole password.
        if (c.unicode() > 0x7f)
            return utf8Version;
    }
    return asciiVersion;
}

// Salts, IVs and the data key are drawn anew on every call, so the same document and password give
// a different container each time.
std::optional<QByteArray> DatabaseCipher::encryptedData(const QByteArray &data, const QString &password, Error *error) {
    try {
        QByteArray out;
        // The extra 16 bytes leave room for the CBC padding, which adds at most one block to the
        // payload.
        out.reserve(headerSize + data.size() + 16);
        appendShort(out, magic);
        const quint8 version = versionForPassword(password);
        appendByte(out, version);
        QByteArray passwordBytes = strategyForVersion(version)->passwordBytes(password);

        const QByteArray salt = randomDataWithLength(saltBits);
        QByteArray keyEncryptionKey = deriveKey(passwordBytes, salt, keyRounds);
        // The password's bytes are needed for this one derivation only.
        Crypto::wipe(passwordBytes);
        appendByteArray(out, salt);

        const QByteArray keyBlockIv = randomDataWithLength(ivBits);
        appendByteArray(out, keyBlockIv);

        const QByteArray dataKey = randomDataWithLength(keyBits);
        const QByteArray checkSalt = randomDataWithLength(saltBits);
        // Derived from the data key rather than the password, so a reader can tell that the key
        // block gave back the right key before it touches the payload.
        const QByteArray checkValue = deriveKey(dataKey, checkSalt, checkRounds);
        appendByteArray(out, checkSalt);

        const QByteArray dataIv = randomDataWithLength(ivBits);

        QByteArray keyBlockPlain;
        appendByteArray(keyBlockPlain, dataIv);
        appendByteArray(keyBlockPlain, dataKey);
        appendByteArray(keyBlockPlain, checkValue);
        QByteArray keyBlock;
        // The plain block is 1+16 + 1+32 + 1+32 = 83 bytes, which padding brings to 96, so its
        // length still fits the one-byte prefix.
        appendEncryptedData(keyBlock, keyBlockPlain, keyEncryptionKey, keyBlockIv);
        Crypto::wipe(keyBlockPlain);
        Crypto::wipe(keyEncryptionKey);
        appendByteArray(out, keyBlock);

        appendEncryptedData(out, data, dataKey, dataIv);
        return out;
    } catch (const CipherFailure &failure) {
        setError(error, cipherError(Storage::ErrorCode::EncryptFailed, failure.reason));
        return std::nullopt;
    }
}

std::optional<QByteArray> DatabaseCipher::decryptedData(const QByteArray &data, const QString &password, Error *error) {
    const std::optional<OpenedKeyBlock> keys = openKeyBlock(data, password, error);
    if (!keys)
        return std::nullopt;
    return decryptedPayload(data, *keys, error);
}

std::optional<DatabaseCipher::OpenedKeyBlock> DatabaseCipher::openKeyBlock(const QByteArray &data,
                                                                           const QString &password, Error *error) {
    try {
        ByteReader reader(data);
        // Tested before any key derivation, so a foreign file is turned away cheaply. Data shorter
        // than two bytes ends in the range error instead.
        if (reader.getShort() != magic) {
            setError(error, cipherError(Storage::ErrorCode::DecryptFailed, QStringLiteral("Wrong magic")));
            return std::nullopt;
        }
        const quint8 version = reader.getByte();
        QByteArray passwordBytes = strategyForVersion(version)->passwordBytes(password);

        const QByteArray salt = reader.getByteArray();
        const QByteArray keyBlockIv = reader.getByteArray();
        const QByteArray checkSalt = reader.getByteArray();
        const QByteArray keyBlock = reader.getByteArray();
        QByteArray keyEncryptionKey = deriveKey(passwordBytes, salt, keyRounds);
        Crypto::wipe(passwordBytes);

        ByteReader keyBlockReader(keyBlock);
        QByteArray keyBlockPlain = keyBlockReader.getDecryptedData(keyEncryptionKey, keyBlockIv);
        Crypto::wipe(keyEncryptionKey);
        ByteReader plainReader(keyBlockPlain);
        OpenedKeyBlock keys;
        // The same order as encryptedData writes them: IV, key, check value.
        keys.dataIv = plainReader.getByteArray();
        keys.dataKey = plainReader.getByteArray();
        const QByteArray storedCheckValue = plainReader.getByteArray();
        // plainReader refers to this buffer, so all three fields must have been read by now.
        Crypto::wipe(keyBlockPlain);

        // A wrong password mostly fails earlier, at the padding of the key block. This comparison
        // catches the cases where the padding happens to look right.
        if (!Crypto::constantTimeEquals(deriveKey(keys.dataKey, checkSalt, checkRounds), storedCheckValue)) {
            setError(error, cipherError(Storage::ErrorCode::DecryptFailed, QStringLiteral("Wrong check sum")));
            return std::nullopt;
        }
        // The reader now stands behind the key block. With the usual field sizes that is 2 + 1 +
        // 65 + 17 + 65 + 97 = 247, the value of headerSize.
        keys.payloadOffset = reader.position();
        return keys;
    } catch (const CipherFailure &failure) {
        setError(error, cipherError(Storage::ErrorCode::DecryptFailed, failure.reason));
        return std::nullopt;
    }
}

std::optional<QByteArray> DatabaseCipher::decryptedPayload(const QByteArray &data, const OpenedKeyBlock &keys,
                                                           Error *error) {
    try {
        // The keys may have been opened from another container with the same key block, so the
        // offset is tested against this data. An offset equal to the size passes and hands the
        // decryption an empty input.
        if (keys.payloadOffset < 0 || keys.payloadOffset > data.size())
            throw CipherFailure{
                QStringLiteral("Range error: payload at offset %1 of %2").arg(keys.payloadOffset).arg(data.size())};
        return ByteReader(data, keys.payloadOffset).getDecryptedData(keys.dataKey, keys.dataIv);
    } catch (const CipherFailure &failure) {
        setError(error, cipherError(Storage::ErrorCode::DecryptFailed, failure.reason));
        return std::nullopt;
    }
}

bool DatabaseCipher::isDamaged(const QByteArray &data, const QString &password) {
    ByteReader reader(data);
    // Declared outside because the two try blocks give the same exception opposite meanings: while
    // the outer fields are read it means damage, while the key block is opened it means another
    // password.
    QByteArray passwordBytes, salt, keyBlockIv, checkSalt, keyBlock;
    try {
        if (reader.getShort() != magic)
            return true;
        passwordBytes = strategyForVersion(reader.getByte())->passwordBytes(password);
        salt = reader.getByteArray();
        keyBlockIv = reader.getByteArray();
        checkSalt = reader.getByteArray();
        keyBlock = reader.getByteArray();
    } catch (const CipherFailure &) {
        return true; // cut short before the payload
    }
    try {
        ByteReader keyBlockReader(keyBlock);
        const QByteArray keyBlockPlain =
            keyBlockReader.getDecryptedData(deriveKey(passwordBytes, salt, keyRounds), keyBlockIv);
        ByteReader plainReader(keyBlockPlain);
        // Skips the data IV, which only the payload needs, to reach the data key behind it.
        plainReader.getByteArray();
        const QByteArray dataKey = plainReader.getByteArray();
        const QByteArray storedCheckValue = plainReader.getByteArray();
        return Crypto::constantTimeEquals(deriveKey(dataKey, checkSalt, checkRounds), storedCheckValue);
    } catch (const CipherFailure &) {
        return false; // a key block that does not open is another password's
    }
}

bool DatabaseCipher::checkFileMagic(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A file of fewer than two bytes gives a short read, and the size test then fails before at()
    // could go out of range.
    const QByteArray head = file.read(2);
    return head.size() == 2 && quint8(head.at(0)) == 0x05 && quint8(head.at(1)) == 0x05;
}

// The division drops a remainder, so the count should be a multiple of 8: 12 bits would give one
// byte.
QByteArray DatabaseCipher::randomDataWithLength(int bits) {
    return Crypto::randomBytes(bits / 8);
}

// Unlike deriveKey this does not test the length of the result, so that is left to the caller.
QByteArray DatabaseCipher::secretKeyForPassword(const QByteArray &password, const QByteArray &salt, int rounds) {
    return Crypto::pbkdf2Sha1(password, salt, rounds, derivedKeyLength);
}
