/*
 * Pins down the encrypted container format from both sides. What DatabaseCipher writes is read by
 * an independent reference decoder, and what the reference encoder writes is read by
 * DatabaseCipher, with fields set to wrong values where a test needs damage. The container is a
 * 247-byte header, ending in an encrypted key block, followed by the padded payload. Reading goes
 * through the magic, the key block opened with the password, its check value and then the payload;
 * failures are expected as code 6 with no document returned.
 */
#include "storage/DatabaseCipher.h"
#include "ReferenceContainer.h"
#include "storage/StorageConstants.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// 131 is odd, so the pattern runs through all 256 byte values before it repeats: 7, 138, 13 and so
// on. A shifted or swapped block would therefore not compare equal.
QByteArray sampleDocument(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + 7) & 0xff);
    return bytes;
}

// Decrypts and expects the code-6 failure that means "wrong password or damaged file".
void expectDamaged(const QByteArray &container, const QString &password, const QString &description = QString()) {
    // An empty description means that any non-empty message will do; a given one must match
    // exactly, which tells at which check the read stopped.
    Error error;
    const std::optional<QByteArray> plain = DatabaseCipher::decryptedData(container, password, &error);
    EXPECT_FALSE(plain.has_value());
    EXPECT_EQ(error.domain, Storage::errorDomain);
    EXPECT_EQ(error.code, 6);
    EXPECT_FALSE(error.description.isEmpty());
    if (!description.isEmpty()) {
        EXPECT_EQ(error.description, description);
    }
}

} // namespace

TEST(DatabaseCipher, WrittenContainerHasTheLayoutAndOpensWithTheReferenceDecoder) {
    const QString password = QStringLiteral("correct horse");
    // 0 and 16 are whole blocks and gain a full padding block.
    for (int size : {0, 1, 15, 16, 17, 4096}) {
        SCOPED_TRACE(size);
        const QByteArray document = sampleDocument(size);
        Error error;
        const std::optional<QByteArray> container = DatabaseCipher::encryptedData(document, password, &error);
        ASSERT_TRUE(container.has_value()) << error.toString().toStdString();
        // A 15-byte document takes one 16-byte block and gives 263 bytes; a 16-byte one takes two
        // and gives 279.
        EXPECT_EQ(container->size(), 247 + 16 * (size / 16 + 1));
        EXPECT_EQ(quint8(container->at(0)), 0x05);
        EXPECT_EQ(quint8(container->at(1)), 0x05);
        EXPECT_EQ(quint8(container->at(2)), 1);
        // The header's fields each follow their length byte: 64 bytes from offset 4, 16 from 69,
        // 64 from 86 and the 96-byte key block from 151. That last one ends at 246, so the payload
        // starts at 247.
        EXPECT_EQ(quint8(container->at(3)), 64);
        EXPECT_EQ(quint8(container->at(68)), 16);
        EXPECT_EQ(quint8(container->at(85)), 64);
        EXPECT_EQ(quint8(container->at(150)), 96);
        EXPECT_EQ(ReferenceContainer::decode(password.toLatin1(), *container), document);
    }
}

TEST(DatabaseCipher, TwoWritesOfOneDocumentShareNoRandomField) {
    const QByteArray document = sampleDocument(100);
    const QByteArray a = *DatabaseCipher::encryptedData(document, QStringLiteral("pw"), nullptr);
    const QByteArray b = *DatabaseCipher::encryptedData(document, QStringLiteral("pw"), nullptr);
    ASSERT_EQ(a.size(), b.size());
    // Offset and length of the four header fields and of the payload, which for 100 bytes is 16 *
    // (6 + 1) = 112. The payload differs too, although document and password are the same.
    for (auto [offset, length] : {std::pair{4, 64}, {69, 16}, {86, 64}, {151, 96}, {247, 112}})
        EXPECT_NE(a.mid(offset, length), b.mid(offset, length)) << offset;
}

TEST(DatabaseCipher, OpensContainersOfTheReferenceEncoderWithEachVersionsPasswordBytes) {
    // U+00E4, U+00F6 and U+20AC: version 1 keeps the low byte of each UTF-16 unit, version 2 is UTF-8.
    const QString password = QString::fromUtf8("p\xc3\xa4ssw\xc3\xb6rd\xe2\x82\xac");
    // The euro sign U+20AC shrinks to the byte 0xAC here, while the UTF-8 form used further down
    // takes three bytes for it.
    const QByteArray version1Bytes("p\xe4ssw\xf6rd\xac");
    const QByteArray document = sampleDocument(333);

    ReferenceContainer::Fields fields = ReferenceContainer::randomFields();
    QByteArray container = ReferenceContainer::encode(version1Bytes, document, fields);
    EXPECT_EQ(DatabaseCipher::decryptedData(container, password, nullptr), document);

    // Only version 1 has the low-byte rule; any other number tried here, even 0 and 255, is read
    // with UTF-8 password bytes.
    for (quint8 version : {0, 2, 255}) {
        fields.version = version;
        container = ReferenceContainer::encode(password.toUtf8(), document, fields);
        EXPECT_EQ(DatabaseCipher::decryptedData(container, password, nullptr), document) << int(version);
    }
    // An ASCII password gives the same bytes under both versions.
    fields.version = 2;
    container = ReferenceContainer::encode("plain ascii", document, fields);
    EXPECT_EQ(DatabaseCipher::decryptedData(container, QStringLiteral("plain ascii"), nullptr), document);
}

// Version 1 keeps one byte of each UTF-16 unit, so "пароль" was the same key as the ASCII "?0@>;L"
// and "中文密码" a four-byte password. Such passwords are written as version 2, UTF-8.
TEST(DatabaseCipher, NonAsciiPasswordsAreWrittenAsVersion2AndTheirLowByteCollapseNoLongerOpens) {
    const QByteArray document = sampleDocument(120);
    // Repeats what version 1 does to a password. It works on UTF-16 units, so an emoji, being a
    // surrogate pair, leaves two characters: U+1F511 is D83D DD11 and becomes 0x3D and 0x11.
    const auto lowBytes = [](const QString &password) {
        QString collapsed;
        for (const QChar c : password)
            collapsed += QChar(c.unicode() & 0xff);
        return collapsed;
    };
    struct Case {
        const char *name;
        QString password;
    };
    const QList<Case> cases{
        {"cjk", QString::fromUtf8("中文密码")},
        {"cyrillic", QString::fromUtf8("пароль")},
        {"emoji", QString::fromUtf8("key🔑lock🔒")},
        {"mixed", QString::fromUtf8("Пароль 2024 中")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray container = *DatabaseCipher::encryptedData(document, c.password, nullptr);
        EXPECT_EQ(quint8(container.at(2)), 2);
        EXPECT_EQ(ReferenceContainer::decode(c.password.toUtf8(), container), document);
        EXPECT_EQ(DatabaseCipher::decryptedData(container, c.password, nullptr), document);
        // The collapsed spelling must not open a file written as version 2, or two different
        // passwords would share one key.
        expectDamaged(container, lowBytes(c.password));

        // The same password in a version-1 file of an older program still opens.
        ReferenceContainer::Fields fields = ReferenceContainer::randomFields();
        // Here the key comes from the collapsed bytes, yet the full password is what the user
        // types. Reading therefore has to collapse it by the file's version byte and not by the
        // version a new file would get.
        const QByteArray old = ReferenceContainer::encode(lowBytes(c.password).toLatin1(), document, fields);
        EXPECT_EQ(DatabaseCipher::decryptedData(old, c.password, nullptr), document);
    }
    // Checks the helper itself: U+043F gives 0x3F, which is '?', and U+0430 gives 0x30, which is
    // '0'.
    EXPECT_EQ(lowBytes(QString::fromUtf8("пароль")), QStringLiteral("?0@>;L"));

    // ASCII passwords give the same bytes under both versions and stay version 1.
    for (const QString &ascii : {QStringLiteral("plain"), QStringLiteral("~!@#$%^&*() \x7f"), QString()})
        EXPECT_EQ(DatabaseCipher::versionForPassword(ascii), 1) << ascii.toStdString();
    // 0x80 is the first code unit outside ASCII; 0x7F, at the end of a password above, still
    // belongs to version 1.
    EXPECT_EQ(DatabaseCipher::versionForPassword(QString(QChar(0x80))), 2);
}

TEST(DatabaseCipher, WrongPasswordWrongMagicAndCheckValueFailWithCode6) {
    const QByteArray document = sampleDocument(200);
    const QByteArray container = *DatabaseCipher::encryptedData(document, QStringLiteral("right"), nullptr);

    expectDamaged(container, QStringLiteral("wrong"));
    expectDamaged(QByteArray("\x05\x06") + container.mid(2), QStringLiteral("right"), QStringLiteral("Wrong magic"));
    // Only four bytes long, yet the complaint is about the magic: that check comes before the ones
    // on length.
    expectDamaged(QByteArray("PK\x03\x04"), QStringLiteral("right"), QStringLiteral("Wrong magic"));

    // A key block that opens with the password but whose check value is wrong.
    ReferenceContainer::Fields fields = ReferenceContainer::randomFields();
    // The password is right and the block decrypts, so the distinct message shows that the check
    // value is compared on its own.
    fields.checkValue = QByteArray(32, 'x');
    expectDamaged(ReferenceContainer::encode("right", document, fields), QStringLiteral("right"),
                  QStringLiteral("Wrong check sum"));
}

TEST(DatabaseCipher, TruncatedOrFlippedContainersFailWithCode6AndNeverYieldAPartialDocument) {
    const QByteArray container = *DatabaseCipher::encryptedData(sampleDocument(300), QStringLiteral("pw"), nullptr);
    // The cuts fall inside the magic, before the version, before or within the length-prefixed
    // fields, and around the payload's start at 247. At 247 no payload is left, which is damage as
    // well, since even an empty document has one padding block. The last cut leaves 303 payload
    // bytes, not a multiple of 16.
    for (int cut : {0, 1, 2, 3, 50, 68, 150, 200, 246, 247, 248, int(container.size()) - 1}) {
        SCOPED_TRACE(cut);
        expectDamaged(container.left(cut), QStringLiteral("pw"));
    }
    // Any byte of the key block: the padding, a length or the check value stops the read.
    for (int offset : {151, 152, 170, 200, 230, 246}) {
        SCOPED_TRACE(offset);
        QByteArray flipped = container;
        // Flips just the lowest bit. The offsets run from the key block's first byte, 151, to its
        // last, 246.
        flipped[offset] = char(flipped.at(offset) ^ 0x01);
        expectDamaged(flipped, QStringLiteral("pw"));
    }
}

TEST(DatabaseCipher, DamagedLengthsInsideTheKeyBlockAreRejectedNotFollowed) {
    const QByteArray document = sampleDocument(64);
    struct Case {
        const char *name;
        int dataIvLength;
        int dataKeyLength;
    };
    // Every row spoils one length and keeps the other at its regular value, 16 for the IV or 32
    // for the key. The password is correct, so the block opens and the lengths inside it must
    // cause the refusal.
    for (const Case &c : {Case{"short data IV", 15, 32}, Case{"long data IV", 32, 32}, Case{"odd data key", 16, 20},
                          Case{"empty data key", 16, 0}, Case{"long data key", 16, 64}}) {
        SCOPED_TRACE(c.name);
        ReferenceContainer::Fields fields = ReferenceContainer::randomFields();
        fields.dataIv = QByteArray(c.dataIvLength, 'i');
        fields.dataKey = QByteArray(c.dataKeyLength, 'k');
        expectDamaged(ReferenceContainer::encode("pw", document, fields), QStringLiteral("pw"));
    }
    // A key-block IV of the wrong length in the header.
    QByteArray container = *DatabaseCipher::encryptedData(document, QStringLiteral("pw"), nullptr);
    // Offset 68 holds the length byte of the header's IV, normally 16.
    container[68] = char(15);
    expectDamaged(container, QStringLiteral("pw"));
    // A header length that runs past the end of the file.
    container = *DatabaseCipher::encryptedData(document, QStringLiteral("pw"), nullptr);
    // The length at offset 85 announces 64 bytes from offset 86, but only 14 remain before the cut
    // at 100.
    expectDamaged(container.left(100), QStringLiteral("pw"));
}

TEST(DatabaseCipher, CheckFileMagicLooksOnlyAtTheFirstTwoBytes) {
    QTemporaryDir dir;
    // Returns the path by value. The file is closed when the lambda ends, so its bytes are on disk
    // before checkFileMagic opens it.
    auto write = [&](const char *name, const QByteArray &bytes) {
        QFile file(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    EXPECT_FALSE(DatabaseCipher::checkFileMagic(write("empty", {})));
    // The lengths are given explicitly so that each file holds exactly the bytes meant; a lone
    // 0x05 is too short to match.
    EXPECT_FALSE(DatabaseCipher::checkFileMagic(write("one", QByteArray("\x05", 1))));
    EXPECT_FALSE(DatabaseCipher::checkFileMagic(dir.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(DatabaseCipher::checkFileMagic(write("other", QByteArray("\x05\x06xyz", 5))));
    EXPECT_TRUE(DatabaseCipher::checkFileMagic(write("magic", QByteArray("\x05\x05", 2))));
}

// The key block can be opened once and its keys used for the payload separately. Both steps
// together must give the same document as decryptedData, and the second step has to check its
// input again, because the container handed to it may differ from the one the keys came from.
TEST(DatabaseCipher, AKeyBlockOpenedOnceDecryptsWhatFollowsItAsTheWholeReadDoes) {
    const QByteArray document = sampleDocument(300);
    const QByteArray container = *DatabaseCipher::encryptedData(document, QStringLiteral("pw"), nullptr);
    Error error;
    const std::optional<DatabaseCipher::OpenedKeyBlock> keys =
        DatabaseCipher::openKeyBlock(container, QStringLiteral("pw"), &error);
    ASSERT_TRUE(keys.has_value());
    EXPECT_EQ(keys->payloadOffset, DatabaseCipher::headerSize);
    EXPECT_EQ(DatabaseCipher::decryptedPayload(container, *keys, nullptr), document);
    EXPECT_FALSE(DatabaseCipher::openKeyBlock(container, QStringLiteral("wrong"), nullptr).has_value());

    // The same key block in front of a damaged payload, or an offset past the end: code 6, never a read.
    for (const QByteArray &damaged : {container.left(container.size() - 1), container.left(keys->payloadOffset)}) {
        // Reset so that the code left by the previous round cannot satisfy the check in this one.
        error = Error();
        EXPECT_FALSE(DatabaseCipher::decryptedPayload(damaged, *keys, &error).has_value());
        EXPECT_EQ(error.code, 6);
    }
    // A copy with only the offset changed, one byte beyond the container's end, so the refusal can
    // come only from the range check.
    DatabaseCipher::OpenedKeyBlock pastTheEnd = *keys;
    pastTheEnd.payloadOffset = container.size() + 1;
    EXPECT_FALSE(DatabaseCipher::decryptedPayload(container, pastTheEnd, nullptr).has_value());
}
