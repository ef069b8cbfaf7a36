/*
 * Wraps OpenSSL's digests, HMAC, key derivation, AES-CBC and random bytes for callers that work
 * with byte arrays. Failure shows in three ways: an empty array from the digests, HMAC and
 * derivation, false with a reason from AES, and the end of the process when random bytes cannot be
 * had. Both AES directions run through one helper, and no state is kept between calls.
 */
#include "platform/Crypto.h"

#include <QString>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace {
const EVP_MD *evpDigest(Crypto::Digest algorithm) {
    switch (algorithm) {
    case Crypto::Digest::MD5:
        return EVP_md5();
    case Crypto::Digest::SHA1:
        return EVP_sha1();
    case Crypto::Digest::SHA256:
        return EVP_sha256();
    case Crypto::Digest::SHA512:
        return EVP_sha512();
    }
    // Reached only by a value outside the enum. As the switch has no default case, compilers can
    // warn when a new digest is not handled.
    return EVP_sha256();
}

// The length is in bytes. Null for other lengths becomes the "Invalid key size" failure in the
// helper below.
const EVP_CIPHER *aesCbc(qsizetype keyLength) {
    switch (keyLength) {
    case 16:
        return EVP_aes_128_cbc();
    case 24:
        return EVP_aes_192_cbc();
    case 32:
        return EVP_aes_256_cbc();
    default:
        return nullptr;
    }
}

bool aesCbc(bool encrypt, const QByteArray &key, const QByteArray &iv, const QByteArray &in, QByteArray *out,
            QString *reason) {
    auto fail = [reason](const char *text) {
        if (reason)
            *reason = QString::fromLatin1(text);
        return false;
    };
    const EVP_CIPHER *cipher = aesCbc(key.size());
    if (!cipher)
        return fail("Invalid key size");
    // AES blocks are 16 bytes for every key size. OpenSSL gets a bare pointer and reads 16 bytes
    // from it, so a shorter IV would be read past its end.
    if (iv.size() != 16)
        return fail("Invalid IV size");
    // Frees the context on each return path, which also clears the key material in it.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx)
        return fail("Out of memory");
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                          reinterpret_cast<const unsigned char *>(iv.constData()), encrypt ? 1 : 0) != 1)
        return fail("Cipher initialisation failed");
    // Padding adds 1 to 16 bytes, so one spare block is enough. For 20 bytes of plain text the
    // update writes 16 and the final step 16 more: 32 of the 36 reserved. A full 16 bytes also
    // become 32.
    QByteArray result(in.size() + 16, Qt::Uninitialized);
    int written = 0;
    int tail = 0;
    auto *dst = reinterpret_cast<unsigned char *>(result.data());
    if (EVP_CipherUpdate(ctx.get(), dst, &written, reinterpret_cast<const unsigned char *>(in.constData()),
                         int(in.size())) != 1)
        return fail(encrypt ? "Encryption failed" : "Decryption failed");
    // Decryption checks the padding here, so an empty or partly filled last block fails too. A
    // wrong key can pass by chance, about once in 256 times, so success alone does not prove the
    // key right.
    if (EVP_CipherFinal_ex(ctx.get(), dst + written, &tail) != 1)
        return fail(encrypt ? "Encryption failed" : "Decode error");
    // The output is assigned only after success: a failure leaves it untouched, and it may be the
    // same array as the input.
    result.truncate(written + tail);
    *out = std::move(result);
    return true;
}
} // namespace

QByteArray Crypto::digest(Digest algorithm, const QByteArray &data) {
    // Room for the longest digest; the length then tells how much was filled, such as 20 bytes for
    // SHA-1.
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.constData(), size_t(data.size()), md, &length, evpDigest(algorithm), nullptr) != 1)
        return {};
    return QByteArray(reinterpret_cast<const char *>(md), int(length));
}

QByteArray Crypto::hmac(Digest algorithm, const QByteArray &key, const QByteArray &data) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(evpDigest(algorithm), key.constData(), int(key.size()),
              reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()), md, &length))
        return {};
    return QByteArray(reinterpret_cast<const char *>(md), int(length));
}

QByteArray Crypto::pbkdf2Sha1(const QByteArray &password, const QByteArray &salt, int iterations, int keyLength) {
    // Refused before a negative length can reach the array. Each started 20 bytes of key cost a
    // full run of the iterations, so 32 bytes take twice the work of 16.
    if (iterations < 1 || keyLength < 1)
        return {};
    QByteArray key(keyLength, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()), iterations,
                          EVP_sha1(), keyLength, reinterpret_cast<unsigned char *>(key.data())) != 1)
        return {};
    return key;
}

bool Crypto::aesCbcEncrypt(const QByteArray &key, const QByteArray &iv, const QByteArray &plain, QByteArray *out,
                           QString *reason) {
    return aesCbc(true, key, iv, plain, out, reason);
}

bool Crypto::aesCbcDecrypt(const QByteArray &key, const QByteArray &iv, const QByteArray &cipher, QByteArray *out,
                           QString *reason) {
    return aesCbc(false, key, iv, cipher, out, reason);
}

QByteArray Crypto::randomBytes(int count) {
    // A negative count gives an empty array, like zero. The buffer starts uninitialised, so going
    // on after a failed fill would hand out bytes that are not random.
    QByteArray bytes(qMax(count, 0), Qt::Uninitialized);
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), count) != 1)
        qFatal("The system's random number generator failed");
    return bytes;
}

quint32 Crypto::randomUInt32() {
    quint32 value = 0;
    if (RAND_bytes(reinterpret_cast<unsigned char *>(&value), sizeof value) != 1)
        qFatal("The system's random number generator failed");
    return value;
}

void Crypto::wipe(QByteArray &bytes) {
    // data() detaches a shared buffer first, so a shared one is left as it was: callers wipe what
    // they alone hold.
    if (!bytes.isEmpty())
        OPENSSL_cleanse(bytes.data(), size_t(bytes.size()));
    // Must follow the overwrite: emptying first would release the buffer with its bytes still in
    // it.
    bytes.clear();
}

bool Crypto::constantTimeEquals(const QByteArray &a, const QByteArray &b) {
    // The sizes are compared first because the memory comparison reads a.size() bytes from both
    // arrays. Two empty arrays are equal.
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}
