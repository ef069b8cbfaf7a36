// The database container reader: header, key check, decryption and inflation of a file's bytes.
// Opening a key block costs two key derivations (tens of milliseconds, far more under the
// sanitizers), so most inputs reuse one key block, opened once, and fuzz what follows it. The first
// byte says what the rest is:
//   'C'   a whole container, read as a file is (the header's parsing; the fixed key block's keys are
//         reused, and of other complete headers one in 32 pays for both derivations);
//   odd   a payload, the deflated document, which the target encrypts under the fixed key block;
//   even  the bytes after the fixed key block as they are (padding and length checks).
#include "FuzzSupport.h"
#include "foundation/Compression.h"
#include "platform/Crypto.h"
#include "storage/DatabaseCipher.h"
#include "storage/DatabaseUtils.h"

#include <QHash>

namespace {

const QString password = QStringLiteral("fuzz password");

// The header and key block of seeds/container/whole.db, a container of the password: fixed, so
// that an input found in one run means the same in the next.
constexpr unsigned char fixedKeyBlock[] = {
    0x05, 0x05, 0x01, 0x40, 0x65, 0xb9, 0x71, 0x18, 0x85, 0xf5, 0x75, 0xba, 0xe4, 0xc2, 0xd9, 0x61, 0x88, 0x00, 0x15,
    0x67, 0x91, 0xe8, 0x00, 0x42, 0x65, 0x00, 0x3a, 0x03, 0x8f, 0x5a, 0xa4, 0x99, 0x82, 0xb8, 0x95, 0xa5, 0x35, 0x98,
    0x16, 0xbe, 0xc6, 0x2c, 0xd2, 0xa6, 0xe0, 0x36, 0x23, 0x8f, 0x8f, 0x0d, 0xd9, 0x12, 0xf2, 0x8b, 0x35, 0xca, 0xdd,
    0x24, 0x2d, 0x45, 0xd8, 0x73, 0xa4, 0x62, 0xbb, 0x27, 0xb4, 0x76, 0x10, 0x8e, 0x50, 0x23, 0x0e, 0xb7, 0x80, 0x35,
    0xac, 0x5a, 0x52, 0x15, 0xeb, 0x5d, 0xbc, 0x17, 0x1c, 0x40, 0xd9, 0x4b, 0xcc, 0x1b, 0x11, 0x9e, 0x46, 0x3a, 0x60,
    0x7a, 0x5c, 0xbb, 0x3f, 0xfc, 0x83, 0xe7, 0x52, 0x18, 0xd6, 0x52, 0xc2, 0xf1, 0x37, 0x89, 0xac, 0x05, 0xf3, 0xa6,
    0x3e, 0x68, 0x58, 0x19, 0xbc, 0xfa, 0x36, 0x56, 0x8a, 0x67, 0x5a, 0x1b, 0xbb, 0x32, 0xaf, 0xac, 0xcc, 0x78, 0x41,
    0x38, 0x52, 0x0f, 0x87, 0x95, 0x51, 0x68, 0x83, 0xb0, 0x4a, 0x46, 0x23, 0x9b, 0xd4, 0x0e, 0xef, 0xd4, 0x60, 0x39,
    0xf4, 0x27, 0x28, 0x0b, 0x58, 0x79, 0x1f, 0x62, 0x3d, 0x41, 0xfb, 0x80, 0x09, 0xc8, 0xfe, 0x09, 0x0a, 0xb1, 0x27,
    0xc4, 0xda, 0xa3, 0xb3, 0x67, 0xa1, 0xbf, 0x2a, 0x35, 0x69, 0x62, 0xed, 0x36, 0x7e, 0x88, 0xaf, 0x19, 0xae, 0x21,
    0x78, 0xcf, 0x8b, 0xc0, 0x4c, 0xbf, 0x3d, 0x06, 0xd4, 0x41, 0x36, 0xe7, 0x59, 0x02, 0xac, 0x70, 0x17, 0x85, 0x11,
    0x6e, 0xf9, 0xb7, 0xd6, 0x25, 0x0f, 0x43, 0x57, 0x25, 0x72, 0xee, 0xaa, 0xda, 0x1a, 0xf4, 0x8e, 0xfa, 0x73, 0x04,
    0x7f, 0x39, 0xb9, 0x17, 0x9d, 0xd9, 0x13, 0x99, 0x6e, 0xb2, 0x2d, 0xda, 0xab, 0x0f, 0x2c, 0x03, 0xc3, 0x46, 0x25,
};

const DatabaseCipher::OpenedKeyBlock &openedKeyBlock() {
    static const DatabaseCipher::OpenedKeyBlock keys = [] {
        const QByteArray header(reinterpret_cast<const char *>(fixedKeyBlock), qsizetype(sizeof fixedKeyBlock));
        Error error;
        const std::optional<DatabaseCipher::OpenedKeyBlock> opened =
            DatabaseCipher::openKeyBlock(header, password, &error);
        if (!opened || opened->payloadOffset != header.size())
            FuzzSupport::failWith("the fixed key block does not open", error.description.toUtf8());
        return *opened;
    }();
    return keys;
}

void checkDocument(const QByteArray &document) {
    XDatabase database;
    if (database.parseData(document, nullptr))
        FuzzSupport::requireStableWrite(database);
}

void readWholeContainer(const QByteArray &bytes) {
    Error error;
    const std::optional<QByteArray> document = DatabaseUtils::loadDatabaseFromData(bytes, password, &error);
    if (!document && error.isNull())
        FuzzSupport::failWith("a refused container carries no error", bytes);
    if (document)
        checkDocument(*document);
}

// Whether the product's read would get as far as the key derivations: the magic and the four
// length-prefixed header fields are all there.
bool reachesKeyDerivation(const QByteArray &container) {
    if (container.size() < 3 || quint8(container.at(0)) != 0x05 || quint8(container.at(1)) != 0x05)
        return false;
    qsizetype position = 3;
    for (int field = 0; field < 4; ++field) {
        if (position >= container.size())
            return false;
        position += 1 + quint8(container.at(position));
    }
    return position <= container.size();
}

void readAfterFixedKeyBlock(const QByteArray &rest, bool encrypt) {
    const DatabaseCipher::OpenedKeyBlock &keys = openedKeyBlock();
    QByteArray container(reinterpret_cast<const char *>(fixedKeyBlock), qsizetype(sizeof fixedKeyBlock));
    if (encrypt) {
        QByteArray cipher;
        QString reason;
        if (!Crypto::aesCbcEncrypt(keys.dataKey, keys.dataIv, rest, &cipher, &reason))
            FuzzSupport::failWith("encryption failed", reason.toUtf8());
        container += cipher;
    } else {
        container += rest;
    }
    Error error;
    const std::optional<QByteArray> payload = DatabaseCipher::decryptedPayload(container, keys, &error);
    if (!payload) {
        if (error.isNull() || encrypt)
            FuzzSupport::failWith("a payload was refused without an error, or after encryption", rest);
        return;
    }
    if (encrypt && *payload != rest)
        FuzzSupport::failWith("decryption did not give back the encrypted payload", rest);
    const std::optional<QByteArray> document = Compression::inflate(*payload, &error);
    if (!document && error.isNull())
        FuzzSupport::failWith("a refused payload carries no error", *payload);
    if (document)
        checkDocument(*document);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzSupport::startApplication();
    openedKeyBlock();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const char mode = bytes.isEmpty() ? '\0' : bytes.at(0);
    const QByteArray rest = bytes.mid(1);
    const QByteArray fixedHeader =
        QByteArray::fromRawData(reinterpret_cast<const char *>(fixedKeyBlock), qsizetype(sizeof fixedKeyBlock));
    if (mode == 'C' && rest.startsWith(fixedHeader)) {
        // The same key block opens to the same keys: spare the derivations.
        readAfterFixedKeyBlock(rest.mid(fixedHeader.size()), false);
    } else if (mode == 'C') {
        // Another key block costs both derivations (a few per second under the sanitizers): read every
        // header that the reader refuses before them, and one in 32 of the others, chosen by content
        // so that a run repeats.
        if (!reachesKeyDerivation(rest) || qHash(rest) % 32 == 0)
            readWholeContainer(rest);
    } else
        readAfterFixedKeyBlock(rest, (quint8(mode) & 1) != 0);
    return 0;
}
