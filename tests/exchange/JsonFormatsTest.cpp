/*
 * Feeds short JSON exports to seven import formats and checks the cards and labels that come out.
 * convertImport() runs a format over the bytes and returns the success flag, the error, the cards
 * and the labels. fieldTexts() shows fields as name=value and fieldTypes() lists their types in
 * the same order, so comparing the lists also fixes the order of the fields. Known fields carry
 * names from the localized database table, looked up with field(); other names are made from the
 * JSON keys.
 */
#include "exchange/AvastPasswordsFormat.h"
#include "exchange/BitwardenJsonFormat.h"
#include "exchange/DashlaneJsonFormat.h"
#include "exchange/EnpassFormat.h"
#include "exchange/FSecureFormat.h"
#include "exchange/PassLockerFormat.h"
#include "exchange/PasswordBossFormat.h"
#include "platform/Strings.h"
#include "support/ImportConversion.h"

#include <gtest/gtest.h>

namespace {

// Looks the name up in the database table, so expected values follow the localized text instead of
// repeating it.
QString field(const char *key) {
    return Strings::localized(QLatin1String(key), Strings::databaseTable);
}

} // namespace

TEST(JsonFormats, AFileThatIsNoJsonObjectFails) {
    BitwardenJsonFormat bitwarden;
    DashlaneJsonFormat dashlane;
    EnpassFormat enpass;
    PasswordBossFormat boss;
    AvastPasswordsFormat avast;
    FSecureFormat fsecure;
    PassLockerFormat passLocker;
    for (ImportFormat *format :
         std::initializer_list<ImportFormat *>{&bitwarden, &dashlane, &enpass, &boss, &avast, &fsecure, &passLocker}) {
        // Plain text, an array at the top level, an object cut off in the middle, and braces
        // behind two bytes that are not valid UTF-8. Each must fail with a description to show and
        // without leaving any cards behind.
        for (const QByteArray &data :
             {QByteArray("not json {"), QByteArray("[1,2]"), QByteArray("{\"a\": [1,"), QByteArray("\xff\xfe{}")}) {
            const ImportConversion result = convertImport(*format, data);
            EXPECT_FALSE(result.ok) << format->name().toStdString() << " " << data.constData();
            EXPECT_FALSE(result.error.description.isEmpty());
            EXPECT_TRUE(result.cards().isEmpty());
        }
        // An object without the expected arrays is an empty export.
        const ImportConversion empty = convertImport(*format, "{\"items\": 3}");
        // At this level an export without cards is a success; it is the wizard that turns an empty
        // result into a failure for the user.
        EXPECT_TRUE(empty.ok) << format->name().toStdString();
        EXPECT_TRUE(empty.cards().isEmpty());
    }
}

TEST(JsonFormats, KeyNamesBecomeWords) {
    // A space goes before a capital that follows a small letter, and the first letter is raised. A
    // run of capitals such as "IBAN" stays whole, a digit gets no space, and an empty key stays
    // empty.
    const QList<std::pair<const char *, const char *>> camel{{"cardholderName", "Cardholder Name"},
                                                             {"BankAccountName", "Bank Account Name"},
                                                             {"IBAN", "IBAN"},
                                                             {"address1", "Address1"},
                                                             {"", ""}};
    BitwardenJsonFormat bitwarden;
    for (const auto &[key, name] : camel)
        EXPECT_EQ(bitwarden.sanitizeFieldName(QString::fromLatin1(key)), QString::fromLatin1(name)) << key;
    PasswordBossFormat boss;
    // This format also turns underscores into spaces, and the word after one keeps its small
    // letter: "first_name" becomes "First name".
    const QList<std::pair<const char *, const char *>> underscored{
        {"first_name", "First name"}, {"cardNumber", "Card Number"}, {"CVV", "CVV"}};
    for (const auto &[key, name] : underscored)
        EXPECT_EQ(boss.sanitizeFieldName(QString::fromLatin1(key)), QString::fromLatin1(name)) << key;
}

TEST(JsonFormats, BitwardenItems) {
    BitwardenJsonFormat format;
    const ImportConversion result = convertImport(format, R"({
      "folders": [{"id": "f1", "name": "Work"}, {"id": "f2"}],
      "items": [
        {"name": "Mail", "favorite": true, "notes": "n", "folderId": "f1",
         "login": {"username": "ann", "password": "pw", "totp": null,
                   "uris": [{"uri": "https://mail.example"}, {"uri": ""}]},
         "fields": [{"name": "Pin", "value": "1", "type": 1}, {"name": "Hint", "value": "h", "type": 0}]},
        {"name": "Both", "card": {"cardholderName": "Ann", "number": null}, "identity": {"firstName": "A"}},
        {"name": "Note", "folderId": "f2", "secureNote": {"type": 0}},
        17
      ]})");
    ASSERT_TRUE(result.ok);
    const QList<XCardPtr> cards = result.cards();
    // Of the four elements in "items", the number 17 is no object and is passed over.
    ASSERT_EQ(cards.size(), 3);
    const XCard &mail = *cards[0];
    EXPECT_TRUE(mail.hasStar());
    EXPECT_EQ(mail.symbol(), u"web_site"_qs);
    EXPECT_EQ(mail.notes(), u"n"_qs);
    // A null value still makes a field, with empty text, as for the one-time password. The second
    // address is an empty string and makes none.
    EXPECT_EQ(fieldTexts(mail),
              (QStringList{field("login_field") + u"=ann"_qs, field("password_field") + u"=pw"_qs,
                           field("one_time_password_field") + u"="_qs, field("url_field") + u"=https://mail.example"_qs,
                           u"Pin=1"_qs, u"Hint=h"_qs}));
    // The last two are the custom fields: type 1 becomes a password, type 0 plain text.
    EXPECT_EQ(fieldTypes(mail), (QStringList{u"login"_qs, u"password"_qs, u"one_time_password"_qs, u"website"_qs,
                                             u"password"_qs, u"text"_qs}));
    EXPECT_EQ(result.labelNames(mail), QStringList{u"Work"_qs});
    // The card takes over the color that the format gave to its label.
    EXPECT_EQ(mail.color(), format.colorOfLabel(mail.labelIds().first()));

    EXPECT_EQ(cards[1]->symbol(), u"user"_qs);
    // An item with two sections becomes one card, with the card section's fields before those of
    // the identity. The null number is kept as an empty field.
    EXPECT_EQ(fieldTexts(*cards[1]), (QStringList{u"Cardholder Name=Ann"_qs, u"Number="_qs, u"First Name=A"_qs}));
    // A secure note keeps the card type; a folder without a name was never recorded.
    EXPECT_EQ(cards[2]->symbol(), u"default"_qs);
    EXPECT_EQ(cards[2]->type(), defaultCardType());
    // The item points to f2, which has no name, so the reference leads to no label.
    EXPECT_TRUE(cards[2]->labelIds().isEmpty());
}

TEST(JsonFormats, DashlaneCategoriesTitlesAndSkippedKeys) {
    DashlaneJsonFormat format;
    const ImportConversion result = convertImport(format, R"({
      "AUTHENTIFIANT": [{"title": "", "login": "ann", "password": "pw", "AnonId": "1", "SpaceId": "",
                          "LinkedIdentity": "x", "LastBackupTime": "0", "note": "hi"}],
      "ADDRESS": [{"city": "Oslo", "recipientName": "Ann"}, {"city": "Rome"}],
      "UNKNOWN": [{"a": "b"}],
      "PHONE": "not an array"})");
    ASSERT_TRUE(result.ok);
    const QList<XCardPtr> cards = result.cards();
    // One login, two addresses and one entry of an unknown category. "PHONE" holds a string where
    // an array is expected and adds nothing.
    ASSERT_EQ(cards.size(), 4);
    // A title that is present but empty stays empty and is not replaced by a category name.
    EXPECT_EQ(cards[0]->title(), QString());
    EXPECT_EQ(cards[0]->symbol(), u"web_site"_qs);
    EXPECT_EQ(cards[0]->notes(), u"hi"_qs);
    // The note went to the card's notes, and the four bookkeeping keys, such as "AnonId" and
    // "LastBackupTime", are dropped.
    EXPECT_EQ(fieldTexts(*cards[0]), (QStringList{u"Login=ann"_qs, u"Password=pw"_qs}));
    // The recipient's name serves as the title and is therefore not repeated as a field.
    EXPECT_EQ(cards[1]->title(), u"Ann"_qs);
    EXPECT_EQ(fieldTexts(*cards[1]), QStringList{u"City=Oslo"_qs});
    // Without a recipient the title falls back to the name of the category.
    EXPECT_EQ(cards[2]->title(), u"Address"_qs);
    EXPECT_EQ(cards[2]->symbol(), u"house"_qs);
    // An unknown category is still imported, with the default symbol, so its data is not lost.
    EXPECT_EQ(cards[3]->symbol(), defaultCardSymbol());
}

TEST(JsonFormats, EnpassSymbolsFieldTypesAndFolders) {
    EnpassFormat format;
    const ImportConversion result = convertImport(format, R"({
      "folders": [{"uuid": "u1", "title": "A"}, {"uuid": "u2", "title": "B"}, {"title": "no uuid"}],
      "items": [{"title": "Site", "favorite": 1, "template_type": "login.default", "category": "login", "note": "n",
                 "folders": ["u1", "u2", "u3"],
                 "fields": [{"label": "Pw", "value": "p", "type": "password", "sensitive": 1},
                            {"label": "Txt", "value": "t", "type": "text", "sensitive": 1},
                            {"label": "Num", "value": "5", "type": "numeric", "sensitive": 1},
                            {"label": "Odd", "value": "o", "type": "strange", "sensitive": 1},
                            {"label": "Sec", "type": "section"}, {"value": "no label", "type": "text"}]},
                {"title": "Other", "category": "travel"}]})");
    ASSERT_TRUE(result.ok);
    const QList<XCardPtr> cards = result.cards();
    ASSERT_EQ(cards.size(), 2);
    // The number 1 counts as true here.
    EXPECT_TRUE(cards[0]->hasStar());
    EXPECT_EQ(cards[0]->symbol(), u"key"_qs);
    // Six entries give four fields: the section and the entry without a label are left out. The
    // sensitive mark turns text and numeric into secret, while a password keeps its type and an
    // unknown type falls back to text.
    EXPECT_EQ(fieldTypes(*cards[0]), (QStringList{u"password"_qs, u"secret"_qs, u"secret"_qs, u"text"_qs}));
    // "u3" is in no folder definition and is ignored.
    EXPECT_EQ(result.labelNames(*cards[0]), (QStringList{u"A"_qs, u"B"_qs}));
    // With several labels the last one sets the color, here that of B.
    EXPECT_EQ(cards[0]->color(), format.colorOfLabel(cards[0]->labelIds().last()));
    EXPECT_EQ(cards[1]->symbol(), u"airplane"_qs);
    // The third folder has no uuid for items to refer to, so no label is made for it.
    EXPECT_EQ(result.labels().size(), 2);
}

TEST(JsonFormats, PasswordBossItems) {
    PasswordBossFormat format;
    const ImportConversion result = convertImport(format, R"({"items": [
      {"name": "Memo", "login_url": "https://x.example", "identifiers": {"notes": "text"}},
      {"name": "Visa", "type": "CreditCard", "tags": ["Money"], "color": "#AABBCC",
       "identifiers": {"cardNumber": "4111", "ignoreItemInSecurityScore": "true", "password_age": "3",
                       "custom_fields": [{"name": "Word", "value": "w", "type": "password"}, {"name": "", "value": "x"}]}}
    ]})");
    ASSERT_TRUE(result.ok);
    const QList<XCardPtr> cards = result.cards();
    ASSERT_EQ(cards.size(), 2);
    // An item that has notes but no type of its own becomes a note, and its address is still kept
    // as a field.
    EXPECT_EQ(cards[0]->type(), u"note"_qs);
    EXPECT_EQ(cards[0]->notes(), u"text"_qs);
    EXPECT_EQ(fieldTexts(*cards[0]), QStringList{field("url_field") + u"=https://x.example"_qs});
    EXPECT_EQ(cards[1]->symbol(), u"credit_card"_qs);
    // The leading # is replaced by 0x and the digits are put in lower case.
    EXPECT_EQ(cards[1]->color(), u"0xaabbcc"_qs);
    // The security score flag and the password age are dropped, as is the custom field with an
    // empty name.
    EXPECT_EQ(fieldTexts(*cards[1]), (QStringList{u"Card Number=4111"_qs, u"Word=w"_qs}));
    EXPECT_EQ(fieldTypes(*cards[1])[1], u"password"_qs);
    // Tags become labels.
    EXPECT_EQ(result.labelNames(*cards[1]), QStringList{u"Money"_qs});
}

TEST(JsonFormats, AvastNotesCardsAndLogins) {
    AvastPasswordsFormat format;
    const ImportConversion result = convertImport(format, R"({
      "logins": [{"custName": "", "url": "https://a.example", "loginName": "ann", "pwd": "pw", "note": null}],
      "cards": [{"custName": "", "cardNumber": "4111111111111234", "expirationDate": {"month": 4, "year": 2030}},
                {"cardNumber": "123"}],
      "notes": [{"label": "Memo", "text": "body"}]})");
    ASSERT_TRUE(result.ok);
    const QList<XCardPtr> cards = result.cards();
    // One note, two payment cards and one login, in that order, although the JSON lists the logins
    // first.
    ASSERT_EQ(cards.size(), 4);
    EXPECT_EQ(cards[0]->type(), u"note"_qs);
    EXPECT_EQ(cards[0]->notes(), u"body"_qs);
    // With an empty name the title is built from the last four digits of the number.
    EXPECT_EQ(cards[1]->title(), u"Card-1234"_qs);
    // Month and year are joined without padding, so month 4 stays "4".
    EXPECT_EQ(fieldTexts(*cards[1]).last(), field("expires_field") + u"=4/2030"_qs);
    // "123" has fewer than four digits, so the title does without them.
    EXPECT_EQ(cards[2]->title(), u"Card"_qs);
    // A login without a name is titled with its address.
    EXPECT_EQ(cards[3]->title(), u"https://a.example"_qs);
    // The null note adds no field.
    EXPECT_EQ(fieldTypes(*cards[3]), (QStringList{u"login"_qs, u"password"_qs, u"website"_qs}));
}

TEST(JsonFormats, FSecureAndPassLocker) {
    FSecureFormat fsecure;
    const ImportConversion secure = convertImport(fsecure, R"({"data": {
      "a": {"type": 1, "service": "Mail", "username": "ann", "password": "pw", "color": "#fff"},
      "b": {"type": 2, "service": "Visa", "password": "1234", "creditNumber": "4111"},
      "c": {"type": 3, "service": "Ignored"}, "d": {"type": "1", "service": "Not a number"}}})");
    ASSERT_TRUE(secure.ok);
    // Only "a" and "b" become cards: type 3 is not imported, and the type of "d" is a string,
    // which does not count as the number 1.
    ASSERT_EQ(secure.cards().size(), 2);
    // This format passes the color on as it stands, without the 0x form.
    EXPECT_EQ(secure.cards()[0]->color(), u"#fff"_qs);
    EXPECT_EQ(secure.cards()[1]->symbol(), u"credit_card"_qs);
    // For a type 2 entry the password is the PIN of the card and is named so.
    EXPECT_EQ(fieldTexts(*secure.cards()[1])[2], field("pin_field") + u"=1234"_qs);

    PassLockerFormat passLocker;
    const ImportConversion locker = convertImport(
        passLocker,
        R"({"PassLockerExportedItems": [{"title": "T", "username": "u", "password": "p", "note": "a\\nb"}]})");
    ASSERT_TRUE(locker.ok);
    ASSERT_EQ(locker.cards().size(), 1);
    // The raw literal holds two backslashes before the n. JSON parsing reduces them to a backslash
    // and an n, and the format then turns that pair into a real line break.
    EXPECT_EQ(locker.cards()[0]->notes(), u"a\nb"_qs);
}
