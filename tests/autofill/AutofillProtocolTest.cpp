/*
 * Tests the autofill protocol from the bottom up: cipher, nonces and verifiers, JSON messages, the
 * items inside them, tokens, and a flag that expires. Cipher results are compared with a separate
 * OpenSSL computation, so a mistake shared by encryption and decryption would still show. A nonce
 * serves both as the initialisation vector for encrypted values and as the text behind the
 * verifier, so a request is signed before its token is encrypted. The token and RottenBool tests
 * share the process-wide manual clock and therefore set it first.
 */
#include "autofill/AFAccount.h"
#include "autofill/AFCard.h"
#include "autofill/AutofillCipher.h"
#include "autofill/AutofillRequest.h"
#include "autofill/AutofillResponse.h"
#include "autofill/AutofillTokenStore.h"
#include "autofill/AutofillVerifier.h"
#include "autofill/RottenBool.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <QSet>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

using Json = AutofillJson::Json;

// Gives count consecutive byte values, so bytesFrom(0xa0, 16) runs from 0xa0 to 0xaf. Predictable
// bytes keep keys and nonces the same on every run.
QByteArray bytesFrom(int first, int count) {
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(char(first + i));
    return bytes;
}

// Both keys decode to 32 bytes, the AES-256 size, so a mismatch between them is down to their
// content and not their length. The nonce decodes to 16 bytes, one AES block, and is 24 characters
// long as base64.
const QString kKey = QString::fromLatin1(bytesFrom(0, 32).toBase64());
const QString kOtherKey = QString::fromLatin1(bytesFrom(100, 32).toBase64());
const QString kNonce = QString::fromLatin1(bytesFrom(0xa0, 16).toBase64());

// AES-CBC with PKCS#7 straight through OpenSSL, base64 without line breaks: the protocol's cipher
// worked out by hand.
QString opensslEncrypt(const QByteArray &key, const QByteArray &iv, const QByteArray &plain) {
    // Any length other than 16 or 24 is treated as AES-256, which reads 32 bytes from the key, so
    // callers must pass exactly 16, 24 or 32 bytes.
    const EVP_CIPHER *cipher = key.size() == 16   ? EVP_aes_128_cbc()
                               : key.size() == 24 ? EVP_aes_192_cbc()
                                                  : EVP_aes_256_cbc();
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    // PKCS#7 padding adds between 1 and 16 bytes, so 16 spare bytes are enough: 100 bytes of text
    // become 112.
    std::vector<unsigned char> out(plain.size() + 16);
    int len1 = 0, len2 = 0;
    EVP_EncryptInit_ex(ctx, cipher, nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                       reinterpret_cast<const unsigned char *>(iv.constData()));
    EVP_EncryptUpdate(ctx, out.data(), &len1, reinterpret_cast<const unsigned char *>(plain.constData()),
                      int(plain.size()));
    // The final call writes the padded last block, which has to go right behind the len1 bytes
    // already produced.
    EVP_EncryptFinal_ex(ctx, out.data() + len1, &len2);
    EVP_CIPHER_CTX_free(ctx);
    const int total = len1 + len2;
    // Base64 needs four characters for every three bytes, rounded up, plus one for the terminating
    // zero that EVP_EncodeBlock writes but does not count. For 16 bytes that is 4 * 6 + 1 = 25.
    std::vector<unsigned char> b64(4 * ((total + 2) / 3) + 1);
    const int written = EVP_EncodeBlock(b64.data(), out.data(), total);
    return QString::fromLatin1(reinterpret_cast<const char *>(b64.data()), written);
}

// Takes its argument by value because remove changes the string in place, and the tests still need
// the wrapped form.
QString withoutLineBreaks(QString text) {
    return text.remove(QStringLiteral("\r\n"));
}

// Lists the keys in the order the object yields them. The expected lists are not alphabetical, so
// the tests rely on a Json type that keeps insertion order.
std::vector<std::string> keysOf(const Json &object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

// Fills each field that the key order test lists, since most unset ones would be left out of the
// JSON. Login and password hold non-ASCII characters, so the round trips cover UTF-8 as well.
AFAccount sampleAccount() {
    AFAccount account;
    account.setTitle2(QStringLiteral("Bank"));
    account.setHasStar(true);
    account.setCardId(4242);
    account.setDatabaseName(QStringLiteral("Work"));
    account.setLogin(QStringLiteral("jörg@example.com"));
    account.setPassword(QStringLiteral("s3cr€t"));
    account.setTheNewPassword(QStringLiteral("next"));
    account.setOldPassword(QStringLiteral("before"));
    account.setOneTimePassword(QStringLiteral("JBFHX9CSUMMI2IFV"));
    account.setCopyToClipboard(true);
    account.setWebsites(QStringList{QStringLiteral("https://bank.example"), QStringLiteral("https://m.bank.example")});
    AFExtra extra;
    extra.setName(QStringLiteral("PIN"));
    extra.setValue(QStringLiteral("1234"));
    account.setExtras(QList<AFExtra>{extra});
    return account;
}

} // namespace

// --- cipher -------------------------------------------------------------------------------------

TEST(AutofillCipher, MatchesAesCbcComputedDirectlyWithOpenSsl) {
    struct Case {
        int keyLength;
        QString text;
    };
    // Covers all three AES key lengths, with text shorter than a block, text with multi-byte
    // characters and text spanning several blocks.
    const std::vector<Case> cases = {
        {32, kNonce},
        {16, QStringLiteral("hello")},
        {24, QStringLiteral("Ünïcödé ✓ 🔑")},
        {32, QString(100, QLatin1Char('x'))},
    };
    const QByteArray iv = QByteArray::fromBase64(kNonce.toLatin1());
    for (const Case &c : cases) {
        const QByteArray rawKey = bytesFrom(7, c.keyLength);
        const QString key = QString::fromLatin1(rawKey.toBase64());
        std::optional<QString> encrypted = AutofillCipher::encryptString(c.text, key, kNonce);
        ASSERT_TRUE(encrypted) << c.keyLength;
        // The OpenSSL helper never wraps its output, so the breaks are removed before comparing.
        // They do occur here: 100 bytes pad to 112, which makes 152 characters over three lines.
        EXPECT_EQ(withoutLineBreaks(*encrypted), opensslEncrypt(rawKey, iv, c.text.toUtf8())) << c.keyLength;
        EXPECT_EQ(AutofillCipher::decryptString(encrypted, key, kNonce), c.text);
    }
}

TEST(AutofillCipher, BreaksBase64LinesAfterSixtyFourCharactersAndDecodesEitherForm) {
    const QString text(60, QLatin1Char('a')); // 64 bytes of cipher text: 88 base64 characters
    std::optional<QString> encrypted = AutofillCipher::encryptString(text, kKey, kNonce);
    ASSERT_TRUE(encrypted);
    // The 88 characters split into 64 and 24 with one two-character break between them and none at
    // the end.
    EXPECT_EQ(encrypted->size(), 88 + 2);
    EXPECT_EQ(encrypted->mid(64, 2), QStringLiteral("\r\n"));
    EXPECT_EQ(AutofillCipher::decryptString(encrypted, kKey, kNonce), text);
    EXPECT_EQ(AutofillCipher::decryptString(withoutLineBreaks(*encrypted), kKey, kNonce), text);

    // Exactly 48 bytes of cipher text fill one line and get no break.
    std::optional<QString> oneLine = AutofillCipher::encryptString(QString(40, QLatin1Char('b')), kKey, kNonce);
    ASSERT_TRUE(oneLine);
    // 40 bytes pad to 48, which is exactly 64 characters. A break therefore separates lines and
    // does not close a full one.
    EXPECT_EQ(oneLine->size(), 64);
}

TEST(AutofillCipher, EmptyAndAbsentPassThroughAndFailuresGiveNoValue) {
    // Empty text comes back as a present, empty string even without a key, whereas absent text
    // stays absent.
    EXPECT_EQ(AutofillCipher::encryptString(QString(), QString(), QString()), QString());
    EXPECT_EQ(AutofillCipher::decryptString(QString(), QString(), QString()), QString());
    EXPECT_FALSE(AutofillCipher::encryptString(std::nullopt, kKey, kNonce));
    EXPECT_FALSE(AutofillCipher::decryptString(std::nullopt, kKey, kNonce));

    // 20 bytes match none of the AES key sizes, and the 8 bytes below fall short of the 16 needed
    // for the initialisation vector. Both give no value instead of a partial result.
    const QString badKey = QString::fromLatin1(bytesFrom(0, 20).toBase64());
    EXPECT_FALSE(AutofillCipher::encryptString(QStringLiteral("x"), badKey, kNonce));
    const QString shortIv = QString::fromLatin1(bytesFrom(0, 8).toBase64());
    EXPECT_FALSE(AutofillCipher::encryptString(QStringLiteral("x"), kKey, shortIv));

    std::optional<QString> encrypted = AutofillCipher::encryptString(QStringLiteral("secret"), kKey, kNonce);
    ASSERT_TRUE(encrypted);
    // Asks only for something other than the original text. Decrypting with a wrong key can by
    // chance end in valid padding, so a missing value is not a general rule.
    EXPECT_NE(AutofillCipher::decryptString(encrypted, kOtherKey, kNonce), QStringLiteral("secret"));
    EXPECT_FALSE(AutofillCipher::decryptString(QStringLiteral("!!!!"), kKey, kNonce));
}

TEST(AutofillCipher, DecryptedBytesThatAreNotUtf8GiveNoValue) {
    const QByteArray rawKey = QByteArray::fromBase64(kKey.toLatin1());
    const QByteArray iv = QByteArray::fromBase64(kNonce.toLatin1());
    // Encrypts through OpenSSL directly, because encryptString takes a QString and could not be
    // handed these raw bytes. Key, nonce and padding are all correct, which leaves the UTF-8 check
    // as the reason for refusal.
    const QString encrypted = opensslEncrypt(rawKey, iv, QByteArray("\xff\xfe\x80", 3));
    EXPECT_FALSE(AutofillCipher::decryptString(encrypted, kKey, kNonce));
}

TEST(AutofillCipher, DecryptArrayDropsEmptyAndUndecryptableElements) {
    const QString a = *AutofillCipher::encryptString(QStringLiteral("a.example"), kKey, kNonce);
    const QString b = *AutofillCipher::encryptString(QStringLiteral("b.example"), kKey, kNonce);
    const QString foreign = *AutofillCipher::encryptString(QStringLiteral("c.example"), kOtherKey, kNonce);
    // Dropped elements leave no gap, so positions in the result need not match positions in the
    // input; the remaining ones keep their order.
    const QStringList result = AutofillCipher::decryptArray({a, QString(), foreign, b}, kKey, kNonce);
    EXPECT_EQ(result, (QStringList{QStringLiteral("a.example"), QStringLiteral("b.example")}));
}

// --- nonce and verifier -------------------------------------------------------------------------

TEST(AutofillVerifier, NoncesAreFreshSixteenByteValues) {
    QSet<QString> seen;
    for (int i = 0; i < 1000; ++i) {
        const QString nonce = AutofillVerifier::generateNonce();
        // 16 bytes encode to 24 base64 characters, padding included.
        EXPECT_EQ(nonce.size(), 24);
        EXPECT_EQ(QByteArray::fromBase64(nonce.toLatin1()).size(), 16);
        seen.insert(nonce);
    }
    // A repeated nonce would leave the set smaller than the number of draws.
    EXPECT_EQ(seen.size(), 1000);
}

TEST(AutofillVerifier, VerifierIsTheNonceEncryptedUnderItself) {
    std::optional<QString> verifier = AutofillVerifier::verifierForNonce(kNonce, kKey);
    ASSERT_TRUE(verifier);
    // The verifier encrypts the nonce's base64 text, not its raw bytes: 24 characters pad to 32
    // bytes, which encode to 44 characters. That stays below the 64-character line limit, so the
    // comparison below needs no break removal.
    EXPECT_EQ(verifier->size(), 44);
    const QByteArray iv = QByteArray::fromBase64(kNonce.toLatin1());
    EXPECT_EQ(*verifier, opensslEncrypt(QByteArray::fromBase64(kKey.toLatin1()), iv, kNonce.toLatin1()));
}

TEST(AutofillVerifier, AcceptsOnlyAPairMadeWithTheSameKey) {
    AutofillRequest request(QStringLiteral("get_count"));
    // Signing gives the request a new nonce and the verifier that belongs to it; the cases below
    // alter copies of this valid pair.
    AutofillVerifier::signRequest(request, kKey);
    EXPECT_TRUE(AutofillVerifier::verifyRequest(request, kKey));
    EXPECT_TRUE(AutofillVerifier::verifyRequest(request, kKey)) << "no record of nonces is kept";
    EXPECT_FALSE(AutofillVerifier::verifyRequest(request, kOtherKey));
    EXPECT_FALSE(AutofillVerifier::verifyRequest(request, std::nullopt));

    AutofillRequest noVerifier = request;
    noVerifier.setVerifier(std::nullopt);
    EXPECT_FALSE(AutofillVerifier::verifyRequest(noVerifier, kKey));

    AutofillRequest swapped = request;
    // The verifier still belongs to the old nonce, so replacing the nonce alone breaks the pair.
    swapped.setNonce(AutofillVerifier::generateNonce());
    EXPECT_FALSE(AutofillVerifier::verifyRequest(swapped, kKey));

    // An empty nonce and verifier would otherwise match each other without any key.
    AutofillRequest empty(QStringLiteral("get_count"));
    empty.setNonce(QString());
    empty.setVerifier(QString());
    EXPECT_FALSE(AutofillVerifier::verifyRequest(empty, kKey));

    AutofillResponse response(QStringLiteral("get_count"));
    AutofillVerifier::signResponse(response, kKey);
    EXPECT_TRUE(AutofillVerifier::verifyResponse(response, kKey));
    EXPECT_FALSE(AutofillVerifier::verifyResponse(response, kOtherKey));
    // A response is signed with a nonce of its own and does not repeat the request's.
    EXPECT_NE(response.nonce(), request.nonce());
}

// --- messages -----------------------------------------------------------------------------------

TEST(AutofillRequest, RoundTripKeepsEveryKeyInProtocolOrder) {
    // The constructor sets the type first, yet clientId leads the output: key order is fixed by
    // the writer, not by the order of the setters.
    AutofillRequest request(QStringLiteral("form_submit"));
    request.setClientId(QStringLiteral("client-1"));
    request.setVerifier(QStringLiteral("v"));
    request.setNonce(QStringLiteral("n"));
    request.setKey(QStringLiteral("k"));
    request.setPassword(QStringLiteral("p"));
    request.setUrl(QStringLiteral("u"));
    request.setHref(QStringLiteral("h"));
    request.setAccount(sampleAccount());
    request.setToken(QStringLiteral("t"));
    request.setFastUnlock(QStringLiteral("f"));
    request.setSavePasswords(QStringLiteral("ask"));
    request.setHosts(QStringList{QStringLiteral("x"), QStringLiteral("y")});

    const Json object = Json::parse(request.data().toStdString());
    EXPECT_EQ(keysOf(object),
              (std::vector<std::string>{"clientId", "type", "verifier", "nonce", "key", "password", "url", "href",
                                        "account", "token", "fastUnlock", "savePasswords", "hosts"}));
    EXPECT_FALSE(request.data().contains(' ')) << "compact JSON";

    const AutofillRequest back = AutofillRequest::fromData(request.data());
    // Comparing the serialised bytes covers all fields at once, including ones without a check of
    // their own.
    EXPECT_EQ(back.data(), request.data());
    EXPECT_EQ(back.account(), request.account());
    EXPECT_EQ(back.hosts(), request.hosts());
}

TEST(AutofillRequest, EmptyOddAndBrokenBodiesGiveNothingSet) {
    // The bodies range from an empty object and text that is not JSON, through JSON that is not an
    // object, to an object whose values have the wrong types.
    for (const char *body :
         {"{}", "", "not json", "[1,2]", "\"text\"", "42", "{\"type\":null,\"url\":7,\"hosts\":\"x\"}"}) {
        const AutofillRequest request = AutofillRequest::fromData(QByteArray(body));
        EXPECT_FALSE(request.type()) << body;
        EXPECT_FALSE(request.url()) << body;
        EXPECT_FALSE(request.hosts()) << body;
        // Values of the wrong type are treated as unset instead of converted, so nothing of them
        // is written back.
        EXPECT_EQ(request.data(), QByteArray("{}")) << body;
    }
}

TEST(AutofillRequest, KeepsEmptyStringsAndBothHostsAndUrl) {
    const AutofillRequest request =
        AutofillRequest::fromData(R"({"type":"get_count","url":"","hosts":["a",5,"b"],"nonce":"n"})");
    // The comparison holds only if the optional has a value, so an empty url counts as given, not
    // as missing.
    EXPECT_EQ(request.url(), QString());
    // The number 5 is skipped and its neighbours stay, unlike a wrong type for the whole list,
    // which leaves hosts unset.
    EXPECT_EQ(request.hosts(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(request.data(), QByteArray(R"({"type":"get_count","nonce":"n","url":"","hosts":["a","b"]})"));
}

TEST(AutofillResponse, BareResponseWritesOnlyTheAlwaysKeys) {
    // Success, mode, count and version are written even when nothing was set; the other optional
    // keys appear only once they have a value.
    EXPECT_EQ(AutofillResponse(QStringLiteral("test_handshake")).data(),
              QByteArray(R"({"type":"test_handshake","success":false,"mode":0,"count":0,"version":13})"));
}

TEST(AutofillResponse, RoundTripKeepsKeysInOrderAndVersionLast) {
    AutofillResponse response(QStringLiteral("get_web_accounts_2"));
    response.setNonce(QStringLiteral("n"));
    response.setVerifier(QStringLiteral("v"));
    response.setSuccess(true);
    response.setUrl(QStringLiteral("u"));
    response.setToken(QStringLiteral("t"));
    response.setMode(2);
    response.setCount(3);
    response.setAccounts(QList<AFAccount>{sampleAccount()});
    // Sets only two fields, so the comparison at the end also shows that the unset ones are still
    // unset after parsing.
    AFCard card;
    card.setCardId(9);
    card.setNumber(QStringLiteral("4111111111111111"));
    response.setCards(QList<AFCard>{card});
    response.setLogins(QStringList{QStringLiteral("me")});

    const Json object = Json::parse(response.data().toStdString());
    EXPECT_EQ(keysOf(object), (std::vector<std::string>{"type", "nonce", "verifier", "url", "token", "success", "mode",
                                                        "count", "accounts", "cards", "logins", "version"}));
    const AutofillResponse back = AutofillResponse::fromData(response.data());
    EXPECT_EQ(back.data(), response.data());
    EXPECT_TRUE(back.isSuccess());
    EXPECT_EQ(back.mode(), 2);
    // Stops here if the cards are missing, because the next line reads through the optional.
    ASSERT_TRUE(back.cards());
    EXPECT_EQ(back.cards()->first(), card);
}

TEST(AutofillResponse, MissingValuesReadAsDefaultsAndVersionIsIgnored) {
    const AutofillResponse response = AutofillResponse::fromData(R"({"type":"get_count","version":99})");
    EXPECT_FALSE(response.isSuccess());
    EXPECT_EQ(response.mode(), 0);
    EXPECT_EQ(response.count(), 0);
    // The 99 that came in is not kept: writing puts in the protocol version of this side, 13.
    EXPECT_EQ(response.data(), QByteArray(R"({"type":"get_count","success":false,"mode":0,"count":0,"version":13})"));
    EXPECT_FALSE(AutofillResponse::fromData("garbage").isSuccess());
}

// --- items --------------------------------------------------------------------------------------

TEST(AFItems, AccountJsonHasBaseKeysFirstAndAlwaysTheFlags) {
    // A fresh account writes its star, card id, database name and clipboard flag regardless, with
    // the name as an empty string.
    EXPECT_EQ(AutofillJson::dump(AFAccount().JSONObject()),
              QByteArray(R"({"hasStar":false,"cardId":0,"databaseName":"","copyToClipboard":false})"));
    EXPECT_EQ(
        keysOf(sampleAccount().JSONObject()),
        (std::vector<std::string>{"title2", "hasStar", "cardId", "databaseName", "login", "password", "theNewPassword",
                                  "oldPassword", "oneTimePassword", "copyToClipboard", "websites", "extras"}));
    // Parsing differs from default construction: a missing card id reads as -1 instead of 0, and a
    // missing database name is absent instead of empty. That keeps an item without an id apart
    // from card 0.
    EXPECT_EQ(AFAccount(Json::parse("{}")).cardId(), -1);
    EXPECT_FALSE(AFAccount(Json::parse("{}")).databaseName());
    EXPECT_EQ(AFAccount(sampleAccount().JSONObject()), sampleAccount());
}

TEST(AFItems, CardWritesOnlyPresentValues) {
    AFCard card;
    card.setCardId(5);
    card.setName(QStringLiteral("J DOE"));
    card.setExpYear(QStringLiteral("2030"));
    // The base keys come first as for accounts, but a card has no clipboard flag.
    EXPECT_EQ(AutofillJson::dump(card.JSONObject()),
              QByteArray(R"({"hasStar":false,"cardId":5,"databaseName":"","name":"J DOE","expYear":"2030"})"));
}

TEST(AFItems, EncryptionCoversSecretFieldsOnlyAndRoundTrips) {
    // Keeps an untouched copy, since encryptWithKey and decryptWithKey change the item in place.
    const AFAccount plain = sampleAccount();
    AFAccount account = plain;
    account.encryptWithKey(kKey, kNonce);
    // The new password and the card id are not among the encrypted fields and pass through as they
    // are.
    EXPECT_EQ(account.theNewPassword(), plain.theNewPassword());
    EXPECT_EQ(account.cardId(), plain.cardId());
    // The same key and nonce give the same cipher text each time, so the expected value can simply
    // be computed again.
    EXPECT_EQ(account.login(), AutofillCipher::encryptString(plain.login(), kKey, kNonce));
    EXPECT_EQ(account.databaseName(), AutofillCipher::encryptString(plain.databaseName(), kKey, kNonce));
    EXPECT_EQ(account.extras()->first().value(), AutofillCipher::encryptString(QStringLiteral("1234"), kKey, kNonce));
    EXPECT_EQ(account.websites()->size(), 2);
    EXPECT_NE(account.websites(), plain.websites());

    // Goes through JSON before decrypting, as an item does when it travels inside a message.
    AFAccount back(account.JSONObject());
    back.decryptWithKey(kKey, kNonce);
    EXPECT_EQ(back, plain);

    AFCard card;
    card.setCsc(QStringLiteral("123"));
    card.setDatabaseName(QString());
    card.encryptWithKey(kKey, kNonce);
    EXPECT_NE(card.csc(), QStringLiteral("123"));
    EXPECT_EQ(card.databaseName(), QString()) << "the main database's empty name stays empty";
    card.decryptWithKey(kKey, kNonce);
    EXPECT_EQ(card.csc(), QStringLiteral("123"));
}

TEST(AFItems, DecryptionNormalisesNameAndDropsBadWebsites) {
    AFAccount account;
    account.setDatabaseName(std::nullopt);
    account.setPassword(QString());
    // The middle entry was not made by the cipher. It holds 10 bytes, which is no multiple of the
    // 16-byte block, so it fails to decrypt and is dropped while the other two keep their order.
    account.setWebsites(QStringList{*AutofillCipher::encryptString(QStringLiteral("https://a"), kKey, kNonce),
                                    QStringLiteral("bm90IGNpcGhlcg=="),
                                    *AutofillCipher::encryptString(QStringLiteral("https://b"), kKey, kNonce)});
    account.decryptWithKey(kKey, kNonce);
    // A database name that was absent before decryption becomes an empty string afterwards.
    EXPECT_EQ(account.databaseName(), QString());
    EXPECT_EQ(account.password(), QString());
    EXPECT_EQ(account.websites(), (QStringList{QStringLiteral("https://a"), QStringLiteral("https://b")}));
}

TEST(AFItems, PasscodeComesFromTheOneTimePasswordSecret) {
    AFAccount account;
    EXPECT_FALSE(account.passcode());
    // A counter-based hotp address gives no passcode even though it carries a secret; the bare
    // secret below does.
    account.setOneTimePassword(QStringLiteral("otpauth://hotp/x?secret=JBFHX9CSUMMI2IFV"));
    EXPECT_FALSE(account.passcode());
    account.setOneTimePassword(QStringLiteral("JBFHX9CSUMMI2IFV"));
    std::optional<QString> code = account.passcode();
    ASSERT_TRUE(code);
    // Only the length is checked, because a time-based code changes with the clock.
    EXPECT_EQ(code->size(), 6);
}

// --- tokens -------------------------------------------------------------------------------------

namespace {

// Builds a request that presents a token the way a client would. Signing has to come first,
// because it creates the nonce that the token is then encrypted under.
AutofillRequest requestPresenting(const QString &tokenValue, const QString &key) {
    AutofillRequest request(QStringLiteral("get_cards"));
    AutofillVerifier::signRequest(request, key);
    request.setToken(AutofillCipher::encryptString(tokenValue, key, *request.nonce()));
    return request;
}

} // namespace

TEST(AutofillTokens, IssuedTokenIsEncryptedForTheRequestAndThenValidates) {
    Clock::setManual(1'700'000'000'000);
    AutofillTokenStore store;
    AutofillRequest authenticate(QStringLiteral("authenticate"));
    AutofillVerifier::signRequest(authenticate, kKey);
    AutofillResponse response(QStringLiteral("authenticate"));
    // The store keeps the plain token, while the response carries it encrypted under the nonce of
    // the request, not one of its own.
    ASSERT_TRUE(store.issueToken(30, authenticate, response, kKey));
    ASSERT_EQ(store.tokens().size(), 1);
    const QString value = store.tokens().first().value();
    EXPECT_EQ(value.size(), 24);
    EXPECT_EQ(AutofillCipher::decryptString(response.token(), kKey, *authenticate.nonce()), value);

    // The last argument decides whether expiry counts; false accepts a known token however old it
    // is.
    EXPECT_TRUE(store.validateToken(requestPresenting(value, kKey), kKey, true));
    EXPECT_FALSE(store.validateToken(requestPresenting(value, kOtherKey), kKey, true));
    // Has the length of a real token but was never issued. Expiry is ignored here, so being
    // unknown is the reason it is refused.
    EXPECT_FALSE(store.validateToken(requestPresenting(QStringLiteral("AAAAAAAAAAAAAAAAAAAAAA=="), kKey), kKey, false));

    // A token encrypted under another nonce than the request's does not decrypt to the value.
    AutofillRequest wrongNonce = requestPresenting(value, kKey);
    wrongNonce.setToken(AutofillCipher::encryptString(value, kKey, AutofillVerifier::generateNonce()));
    EXPECT_FALSE(store.validateToken(wrongNonce, kKey, false));

    // This request was never signed and has no nonce.
    EXPECT_FALSE(store.issueToken(30, AutofillRequest(QStringLiteral("authenticate")), response, kKey));
    EXPECT_EQ(store.tokens().size(), 1) << "no token without a nonce to send it under";

    store.resetTokens();
    // Resetting forgets the tokens altogether, so even a check that ignores expiry refuses one
    // that was valid before.
    EXPECT_FALSE(store.validateToken(requestPresenting(value, kKey), kKey, false));
}

TEST(AutofillTokens, LifetimesFollowAskPassword) {
    Clock::setManual(1'700'000'000'000);
    AutofillTokenStore store;
    // A lifetime of -1 never runs out, -2 allows a single use, and a positive number counts
    // minutes.
    const QString forever = store.issueToken(-1);
    const QString once = store.issueToken(-2);
    const QString fiveMinutes = store.issueToken(5);

    // The order of these three checks matters: the first one uses up the token, the second finds
    // it spent, and the third shows that it is still on record.
    EXPECT_TRUE(store.validateToken(requestPresenting(once, kKey), kKey, true));
    EXPECT_FALSE(store.validateToken(requestPresenting(once, kKey), kKey, true)) << "spent in the same millisecond";
    EXPECT_TRUE(store.validateToken(requestPresenting(once, kKey), kKey, false)) << "get_logins ignores expiry";

    // Lands exactly on the limit of 300,000 ms, which still counts as valid; one millisecond more
    // does not.
    Clock::advance(5 * 60 * 1000);
    EXPECT_TRUE(store.validateToken(requestPresenting(fiveMinutes, kKey), kKey, true));
    Clock::advance(1);
    EXPECT_FALSE(store.validateToken(requestPresenting(fiveMinutes, kKey), kKey, true));
    EXPECT_TRUE(store.validateToken(requestPresenting(fiveMinutes, kKey), kKey, false));

    // The LL suffix is needed, as a year is 31,536,000,000 ms and does not fit into a 32-bit int.
    Clock::advance(365LL * 24 * 3600 * 1000);
    EXPECT_TRUE(store.validateToken(requestPresenting(forever, kKey), kKey, true));
}

TEST(AutofillTokens, ClockSetBackExpiresToken) {
    Clock::setManual(1'700'000'000'000);
    AutofillToken token(30);
    EXPECT_FALSE(token.isExpired());
    // One millisecond before the token was created. A time earlier than its creation counts as
    // expired, since otherwise setting the clock back would prolong its life.
    Clock::setManual(1'700'000'000'000 - 1);
    EXPECT_TRUE(token.isExpired());
}

TEST(RottenBool, TrueLastsExactlyItsSeconds) {
    Clock::setManual(1'000'000);
    // The lifetime is in seconds here, unlike the minutes of a token.
    RottenBool result(true, 30);
    Clock::advance(30'000);
    // After exactly 30,000 ms the value is still true; at 31,000 ms it has turned false.
    EXPECT_TRUE(result.value());
    Clock::advance(1'000);
    EXPECT_FALSE(result.value());
    // Setting true again starts a new period from the current time, while setting false below
    // takes effect at once.
    result.setValue(true);
    EXPECT_TRUE(result.value());
    result.setValue(false);
    EXPECT_FALSE(result.value());
}
