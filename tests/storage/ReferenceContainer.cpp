/*
 * Builds and opens password-protected containers: two bytes of value 5, a version byte, four
 * length-prefixed fields and an encrypted payload. The password and the first salt give a key that
 * encrypts the key block, and the key block holds the IV and key of the payload plus a check
 * value. Encoding derives these from the inside out; decoding walks the same layout forwards and
 * stops with nothing at the first step that fails.
 */
#include "ReferenceContainer.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

QByteArray random(int n) {
    QByteArray bytes(n, '\0');
    RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), n);
    return bytes;
}

// The key size picks the cipher: 32 bytes give AES-256-CBC, 16 give AES-128-CBC. Any other key
// size, or an IV that is not 16 bytes, gives nothing.
std::optional<QByteArray> aes(bool encrypt, const QByteArray &key, const QByteArray &iv, const QByteArray &in) {
    const EVP_CIPHER *cipher = key.size() == 32 ? EVP_aes_256_cbc() : key.size() == 16 ? EVP_aes_128_cbc() : nullptr;
    if (!cipher || iv.size() != 16)
        return std::nullopt;
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    // Encryption with padding adds up to one 16-byte block, so 32 spare bytes are enough for both
    // directions.
    QByteArray out(in.size() + 32, '\0');
    int n1 = 0, n2 = 0;
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    // The final call checks the padding when decrypting, so a wrong key usually fails here.
    bool ok =
        EVP_CipherInit_ex(ctx, cipher, nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                          reinterpret_cast<const unsigned char *>(iv.constData()), encrypt) == 1 &&
        EVP_CipherUpdate(ctx, o, &n1, reinterpret_cast<const unsigned char *>(in.constData()), int(in.size())) == 1 &&
        EVP_CipherFinal_ex(ctx, o + n1, &n2) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return std::nullopt;
    out.truncate(n1 + n2);
    return out;
}

// The length is one byte, so a field may hold at most 255 bytes. The key block fits: 17 + 33 + 33
// = 83 bytes, padded to 96.
QByteArray lengthPrefixed(const QByteArray &bytes) {
    return QByteArray(1, char(bytes.size())) + bytes;
}

// Reads one length-prefixed field; nothing when the buffer ends first.
std::optional<QByteArray> field(const QByteArray &buffer, qsizetype &position) {
    if (position >= buffer.size())
        return std::nullopt;
    // Read as unsigned, or lengths above 127 would turn negative.
    const int length = quint8(buffer.at(position));
    // The position moves only after this check, so a failed read leaves it where it was.
    if (position + 1 + length > buffer.size())
        return std::nullopt;
    QByteArray bytes = buffer.mid(position + 1, length);
    position += 1 + length;
    return bytes;
}

} // namespace

namespace ReferenceContainer {

QByteArray pbkdf2(const QByteArray &password, const QByteArray &salt, int rounds) {
    QByteArray key(32, '\0');
    PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                      reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()), rounds, EVP_sha1(),
                      32, reinterpret_cast<unsigned char *>(key.data()));
    return key;
}

Fields randomFields() {
    Fields fields;
    fields.salt = random(64);
    fields.keyBlockIv = random(16);
    fields.checkSalt = random(64);
    fields.dataIv = random(16);
    fields.dataKey = random(32);
    return fields;
}

QByteArray encode(const QByteArray &passwordBytes, const QByteArray &plain, const Fields &f) {
    const QByteArray kek = pbkdf2(passwordBytes, f.salt, 10000);
    const QByteArray check = f.checkValue.value_or(pbkdf2(f.dataKey, f.checkSalt, 1000));
    const QByteArray keyBlockPlain = lengthPrefixed(f.dataIv) + lengthPrefixed(f.dataKey) + lengthPrefixed(check);
    QByteArray out("\x05\x05", 2);
    out += char(f.version);
    out += lengthPrefixed(f.salt);
    out += lengthPrefixed(f.keyBlockIv);
    out += lengthPrefixed(f.checkSalt);
    // The derived key has 32 bytes, so this succeeds as long as keyBlockIv has 16; the dereference
    // relies on that.
    out += lengthPrefixed(*aes(true, kek, f.keyBlockIv, keyBlockPlain));
    // A damaged data IV or key cannot encrypt; such containers carry a payload of one zero block.
    out += aes(true, f.dataKey, f.dataIv, plain).value_or(QByteArray(16, '\0'));
    return out;
}

std::optional<QByteArray> decode(const QByteArray &passwordBytes, const QByteArray &container) {
    if (container.size() < 3 || container.at(0) != 5 || container.at(1) != 5)
        return std::nullopt;
    // Starts behind the version byte, which is skipped without being compared.
    qsizetype position = 3;
    const auto salt = field(container, position);
    const auto keyBlockIv = field(container, position);
    const auto checkSalt = field(container, position);
    const auto keyBlock = field(container, position);
    if (!salt || !keyBlockIv || !checkSalt || !keyBlock)
        return std::nullopt;
    const auto keyBlockPlain = aes(false, pbkdf2(passwordBytes, *salt, 10000), *keyBlockIv, *keyBlock);
    if (!keyBlockPlain)
        return std::nullopt;
    qsizetype inner = 0;
    const auto dataIv = field(*keyBlockPlain, inner);
    const auto dataKey = field(*keyBlockPlain, inner);
    const auto check = field(*keyBlockPlain, inner);
    // Padding can look valid by chance under a wrong key, so the check value recomputed from the
    // data key has the final say on the password.
    if (!dataIv || !dataKey || !check || pbkdf2(*dataKey, *checkSalt, 1000) != *check)
        return std::nullopt;
    return aes(false, *dataKey, *dataIv, container.mid(position));
}

} // namespace ReferenceContainer
