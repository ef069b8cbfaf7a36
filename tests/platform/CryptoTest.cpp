/*
 * Checks the crypto wrappers against published test vectors, then checks how they handle bad
 * input. Digests, HMAC and key derivation return their bytes directly, while the AES calls return
 * success and write the result through a pointer. Comparisons are mostly made on lower-case hex so
 * that a mismatch is readable.
 */
#include "platform/Crypto.h"

#include <gtest/gtest.h>

namespace {
QByteArray hex(const char *text) {
    return QByteArray::fromHex(text);
}
} // namespace

TEST(Crypto, DigestsMatchKnownAnswers) {
    EXPECT_EQ(Crypto::md5("").toHex(), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Crypto::sha1("abc").toHex(), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Crypto::sha256("abc").toHex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Only the first 8 of the 64 bytes are compared, which gives 16 hex digits.
    EXPECT_EQ(Crypto::sha512("abc").left(8).toHex(), "ddaf35a193617aba");
}

TEST(Crypto, HmacMatchesRfc2202) {
    EXPECT_EQ(Crypto::hmac(Crypto::Digest::SHA1, QByteArray(20, '\x0b'), "Hi There").toHex(),
              "b617318655057264e28bc0b6fb378c8ef146be00");
}

TEST(Crypto, Pbkdf2MatchesRfc6070) {
    // The arguments after the salt are the iteration count and the output length; 20 bytes is
    // exactly one SHA-1 block of output.
    EXPECT_EQ(Crypto::pbkdf2Sha1("password", "salt", 2, 20).toHex(), "ea600e44311f192490414fa62d3027f05da0c066");
    EXPECT_EQ(Crypto::pbkdf2Sha1("password", "salt", 4096, 20).toHex(), "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633");
}

TEST(Crypto, AesCbcMatchesSp80038aAndRoundTrips) {
    // A 16-byte key selects AES-128.
    const QByteArray key = hex("2b7e151628aed2a6abf7158809cf4f3c");
    const QByteArray iv = hex("000102030405060708090a0b0c0d0e0f");
    QByteArray cipher;
    ASSERT_TRUE(Crypto::aesCbcEncrypt(key, iv, hex("6bc1bee22e409f96e93d7e117393172a"), &cipher));
    // First block is the published vector; PKCS#7 adds a full block of padding.
    EXPECT_EQ(cipher.left(16).toHex(), "7649abac8119b246cee98e9b12e9197d");
    EXPECT_EQ(cipher.size(), 32);
    QByteArray plain;
    ASSERT_TRUE(Crypto::aesCbcDecrypt(key, iv, cipher, &plain));
    // Decryption must also strip the padding block, taking 32 bytes back to 16.
    EXPECT_EQ(plain.toHex(), "6bc1bee22e409f96e93d7e117393172a");
}

TEST(Crypto, AesRejectsBadSizesAndWrongKeys) {
    QByteArray out;
    QString reason;
    // AES keys are 16, 24 or 32 bytes, so 15 must fail; the next call has a valid key but an IV
    // shorter than the 16-byte block.
    EXPECT_FALSE(Crypto::aesCbcEncrypt(QByteArray(15, 'k'), QByteArray(16, 'i'), "x", &out, &reason));
    EXPECT_FALSE(Crypto::aesCbcEncrypt(QByteArray(32, 'k'), QByteArray(8, 'i'), "x", &out, &reason));
    QByteArray cipher;
    ASSERT_TRUE(Crypto::aesCbcEncrypt(QByteArray(32, 'k'), QByteArray(16, 'i'), "secret text", &cipher));
    QByteArray plain;
    // A wrong key almost always shows as bad padding; check a few keys to make the test meaningful.
    int failures = 0;
    for (char c : {'a', 'b', 'c', 'd'})
        failures += Crypto::aesCbcDecrypt(QByteArray(32, c), QByteArray(16, 'i'), cipher, &plain) ? 0 : 1;
    // One of the four wrong keys may yield valid padding by chance, for instance when the last
    // byte decrypts to 01, so three failures are enough.
    EXPECT_GE(failures, 3);
    // The key is right here; 15 bytes fail because CBC input must be whole 16-byte blocks.
    EXPECT_FALSE(Crypto::aesCbcDecrypt(QByteArray(32, 'k'), QByteArray(16, 'i'), cipher.left(15), &plain));
}

TEST(Crypto, RandomBytesHaveTheAskedLength) {
    EXPECT_EQ(Crypto::randomBytes(32).size(), 32);
    // Two equal 16-byte draws are so unlikely that a match means the generator repeats itself.
    EXPECT_NE(Crypto::randomBytes(16), Crypto::randomBytes(16));
    EXPECT_TRUE(Crypto::constantTimeEquals("abc", "abc"));
    EXPECT_FALSE(Crypto::constantTimeEquals("abc", "abd"));
    // Inputs of different length compare unequal even when one is a prefix of the other.
    EXPECT_FALSE(Crypto::constantTimeEquals("abc", "ab"));
}
