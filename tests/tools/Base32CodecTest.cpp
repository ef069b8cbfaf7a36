/*
 * Checks Base32 in both directions against known pairs, then the decoder's tolerance of stray
 * characters, cut-off groups and non-ASCII text. The last test goes through the one-time password
 * model, whose decoding has to accept secrets the way people write them and agree with the plain
 * codec.
 */
#include "foundation/Base32Codec.h"
#include "tools/OneTimePasswordModel.h"

#include <gtest/gtest.h>

TEST(Base32Codec, DecodesTheRfc4648VectorsWithAndWithoutPadding) {
    const std::pair<const char *, const char *> vectors[] = {
        {"", ""},
        {"MY======", "f"},
        {"MZXQ====", "fo"},
        {"MZXW6===", "foo"},
        {"MZXW6YQ=", "foob"},
        {"MZXW6YTB", "fooba"},
        {"MZXW6YTBOI======", "foobar"},
    };
    for (const auto &[encoded, plain] : vectors) {
        const QString text = QString::fromLatin1(encoded);
        EXPECT_EQ(Base32Codec::dataFromBase32String(text), QByteArray(plain)) << encoded;
        // Padding is optional when decoding, but encoding has to produce it, so the encoder is
        // compared with the padded text.
        QString unpadded = text;
        unpadded.remove(QLatin1Char('='));
        EXPECT_EQ(Base32Codec::dataFromBase32String(unpadded), QByteArray(plain)) << encoded;
        EXPECT_EQ(Base32Codec::base32StringFromData(plain), text) << plain;
    }
}

TEST(Base32Codec, SkipsForeignCharactersAndKeepsWholeBytesOfAPartialGroup) {
    // One value still yields a byte; the table of trailing groups is 1,1,1,2,3,3,4 bytes.
    const int expected[] = {0, 1, 1, 1, 2, 3, 3, 4};
    // j characters carry 5j bits and the size is 5j/8 rounded down: 7 characters give 35 bits,
    // hence 4 bytes. A single character, with only 5 bits, is the exception.
    for (int j = 1; j < 8; ++j)
        EXPECT_EQ(Base32Codec::dataFromBase32String(QString(j, QLatin1Char('A'))).size(), expected[j]) << j;
    // An equals sign in the middle is skipped like other foreign characters and does not end the
    // decoding.
    EXPECT_EQ(Base32Codec::dataFromBase32String(QStringLiteral("MZ=XW!6Y=TB")), QByteArray("fooba"));
    // Outside the alphabet only: empty data rather than a failure.
    EXPECT_TRUE(Base32Codec::dataFromBase32String(QStringLiteral("0189!?")).isEmpty());
    // Any character beyond ASCII makes the whole text unreadable.
    EXPECT_TRUE(Base32Codec::dataFromBase32String(QStringLiteral("MZXW6YTB\u00e9")).isEmpty());
}

TEST(Base32Codec, SecretsInLowerCaseAndGroupsDecodeLikeTheCompactForm) {
    const QByteArray compact = Base32Codec::dataFromBase32String(QStringLiteral("JBSWY3DPEHPK3PXP"));
    // 16 characters of 5 bits make 80 bits, or 10 bytes. Without this check two empty results
    // would compare equal below.
    ASSERT_EQ(compact.size(), 10);
    const OneTimePasswordModel &model = OneTimePasswordModel::instance();
    for (const char *written : {"jbsw y3dp ehpk 3pxp", "JBSW-Y3DP-EHPK-3PXP", "jbswy3dp-ehpk 3pxp", "JBSWY3DPEHPK3PXP"})
        EXPECT_EQ(model.decodeBase32String(QString::fromLatin1(written)), compact) << written;
}
