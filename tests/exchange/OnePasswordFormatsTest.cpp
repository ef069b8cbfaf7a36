/*
 * Tests two importers for 1Password exports, one reading a ZIP archive with JSON inside and one
 * reading text with a JSON object per line. The archive tests build their input in memory through
 * zipOf and exportData, so sizes, names and missing entries can be set exactly. Every input then
 * goes through convertImport, whose result carries the success flag, the error, the cards and the
 * labels. Error cases look at domain, code and description; the others compare fields by position,
 * so the order of fields matters.
 */
#include "exchange/OnePasswordPifFormat.h"
#include "exchange/OnePasswordPuxFormat.h"
#include "foundation/XFile.h"
#include "support/ImportConversion.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

namespace {

// Writes a ZIP archive of the named entries and returns its bytes.
QByteArray zipOf(const QList<std::pair<QString, QByteArray>> &entries) {
    // The archive is written to a real file because it is opened by path. The directory and the
    // file in it are removed when dir goes out of scope, after the bytes have been read back.
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("a.zip")).toUtf8();
    int error = 0;
    zip_t *archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // libzip reads a buffer source only when the archive is closed, and the final 0 passed to
    // zip_source_buffer leaves the memory with the caller. The bytes must therefore stay alive
    // until zip_close; keep holds a reference to each of them. Growth of the list moves the
    // QByteArray objects but not the data they point to.
    QList<QByteArray> keep = {};
    for (const auto &[name, bytes] : entries) {
        keep << bytes;
        zip_source_t *source = zip_source_buffer(archive, keep.last().constData(), zip_uint64_t(bytes.size()), 0);
        zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE);
    }
    // Closing is what writes the archive to disk, so the file can be read only after this call.
    zip_close(archive);
    QFile file(QString::fromUtf8(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QByteArray attributesV3 = R"({"version": 3, "description": "1Password Unencrypted Export"})";

// Wraps the items in one account with one vault. The bare 7 after the vault is an element of the
// vaults array that is no object, so each conversion of this data also checks that such an element
// is passed over.
QByteArray exportData(const QByteArray &items) {
    return R"({"accounts": [{"vaults": [{"items": [)" + items + "]}, 7]}]}";
}

} // namespace

TEST(OnePasswordPuxFormat, ArchiveFailures) {
    struct Case {
        const char *name;
        QByteArray data;
        QString domain;
        // A negative code means that the error code is not compared, only the domain.
        int code;
    };
    // A wrong version and an absent attributes entry are expected to give the same code, 2, while
    // absent data gives 1. Input that is no archive at all reports the domain zip_error instead of
    // the format's own.
    const QList<Case> cases{
        {"not a zip", "hello", u"zip_error"_qs, -1},
        {"version 2", zipOf({{u"export.attributes"_qs, R"({"version": 2})"}, {u"export.data"_qs, "{}"}}),
         OnePasswordPuxFormat::errorDomain, 2},
        {"no attributes", zipOf({{u"export.data"_qs, "{}"}}), OnePasswordPuxFormat::errorDomain, 2},
        {"no data", zipOf({{u"export.attributes"_qs, attributesV3}}), OnePasswordPuxFormat::errorDomain, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OnePasswordPuxFormat format;
        const ImportConversion result = convertImport(format, c.data);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error.domain, c.domain);
        if (c.code >= 0) {
            EXPECT_EQ(result.error.code, c.code);
        }
    }
    OnePasswordPuxFormat format;
    // With both entries present there is no error text, even though the data object is empty and
    // has no accounts.
    EXPECT_EQ(convertImport(format, zipOf({{u"export.attributes"_qs, attributesV3}, {u"export.data"_qs, "{}"}}))
                  .error.description,
              QString());
    const ImportConversion missing = convertImport(format, zipOf({{u"export.attributes"_qs, attributesV3}}));
    EXPECT_EQ(missing.error.description, u"Zip entry not found"_qs);
}

TEST(OnePasswordPuxFormat, ItemsWithLoginFieldsWebsitesSectionsAndFiles) {
    // In this raw string \\n reaches the JSON parser as an escaped backslash and an n, so the note
    // holds those two characters. The format has to turn them into a real line break, as the check
    // on notes() expects. Month values are year times 100 plus month: 202312 becomes 12/2023 and
    // 199901 becomes 01/1999.
    const QByteArray items = R"(
      {"favIndex": 1, "state": "archived",
       "overview": {"title": "Login", "url": "https://a.example",
                    "urls": [{"url": "https://a.example"}, {"url": "https://b.example"}, {"label": "x"}],
                    "tags": ["Work"]},
       "details": {"notesPlain": "one\\ntwo",
                   "loginFields": [{"fieldType": "T", "name": "username", "value": "ann"},
                                   {"fieldType": "I", "name": "submit", "value": ""}],
                   "sections": [{"fields": [
                      {"title": "Expiry date", "value": {"monthYear": 202312}},
                      {"title": "Since", "value": {"monthYear": 199901}},
                      {"title": "Verification Number", "value": {"concealed": "123"}},
                      {"title": "Name", "value": {"string": "Ann"}},
                      {"title": "Mail", "value": {"email": {"email_address": "a@b.example"}}},
                      {"title": "Big", "value": {"file": {"fileName": "big.bin", "decryptedSize": 153601, "documentId": "d2"}}},
                      {"title": "Fits", "value": {"file": {"fileName": "../../fits.bin", "decryptedSize": 153600, "documentId": "d1"}}},
                      {"title": "Liar", "value": {"file": {"fileName": "liar.bin", "decryptedSize": 10, "documentId": "d3"}}}
                   ]}]}},
      {"overview": {"title": "Note", "url": "https://n.example"}, "details": {}},
      {"overview": {"title": "No details"}}
    )";
    // An attachment is stored as files/, the document id, two underscores and the file name. The
    // sizes sit on both sides of the limit: 153600 bytes (150 * 1024) must be taken and 153601
    // must not.
    const QByteArray archive = zipOf({{u"export.attributes"_qs, attributesV3},
                                      {u"export.data"_qs, exportData(items)},
                                      {u"files/d1__../../fits.bin"_qs, QByteArray(153600, 'f')},
                                      {u"files/d2__big.bin"_qs, QByteArray(153601, 'b')},
                                      // Claims ten bytes, inflates to far more than a file may hold.
                                      {u"files/d3__liar.bin"_qs, QByteArray(1 << 20, 'l')}});
    OnePasswordPuxFormat format;
    const ImportConversion result = convertImport(format, archive);
    ASSERT_TRUE(result.ok) << result.error.description.toStdString();
    const QList<XCardPtr> cards = result.cards();
    // Three items give two cards: the one without a details member is left out, while an empty
    // details object is enough for a card.
    ASSERT_EQ(cards.size(), 2);
    const XCard &login = *cards[0];
    EXPECT_TRUE(login.hasStar());
    EXPECT_TRUE(login.isArchived());
    EXPECT_EQ(login.notes(), u"one\ntwo"_qs);
    EXPECT_EQ(fieldTexts(login),
              (QStringList{u"username=ann"_qs, u"URL=https://a.example"_qs, u"URL=https://b.example"_qs,
                           u"Expiry date=12/2023"_qs, u"Since=01/1999"_qs, u"Verification Number=123"_qs,
                           u"Name=Ann"_qs, u"Mail=a@b.example"_qs}));
    EXPECT_EQ(fieldTypes(login)[3], u"expiry"_qs);
    EXPECT_EQ(fieldTypes(login)[5], u"password"_qs);
    // The verification number gets the card security code hint, whereas the field called Name,
    // next in order, must have autofill switched off.
    EXPECT_EQ(login.fields()[5]->autofill(), u"cc-csc"_qs);
    EXPECT_EQ(login.fields()[6]->autofill(), u"off"_qs);
    // Only d1 is attached. d2 is one byte too large, and d3 declares 10 bytes but unpacks to 1
    // MiB, so the declared size alone must not decide. The directory part ../../ is gone from the
    // stored name.
    ASSERT_EQ(login.files().size(), 1);
    EXPECT_EQ(login.files()[0]->name(), u"fits.bin"_qs);
    EXPECT_EQ(result.labelNames(login), QStringList{u"Work"_qs});
    // Without a urls list the single url of the overview is used.
    EXPECT_EQ(fieldTexts(*cards[1]), QStringList{u"URL=https://n.example"_qs});
}

TEST(OnePasswordPifFormat, FoldersLoginsAndCards) {
    // Each line is read by itself: the broken JSON line and the separator line are skipped without
    // failing the import. Of the six valid objects five become cards, and the folder becomes a
    // label, tied to the first card by F1.
    const QByteArray data =
        R"({"typeName": "webforms.WebForm", "title": "Site", "folderUuid": "F1", "secureContents": {"notesPlain": "a\\nb", "fields": [{"name": "user_name", "value": "ann"}, {"name": "pass", "value": "pw", "type": "P"}, {"name": "", "value": ""}]}}
{not json
***5642bee8-a5ff-11dc-8314-0800200c9a66***
{"typeName": "webforms.WebForm", "title": "Bare"}
{"typeName": "wallet.financial.CreditCard", "title": "Visa", "secureContents": {"sections": [{"fields": [{"t": "expiry_date", "k": "monthYear", "v": 201512}, {"t": "cvv", "k": "concealed", "v": "123"}, {"t": "otp", "k": "concealed", "v": "x", "n": "TOTP_abc"}, {"t": "", "v": "skipped"}]}]}}
{"typeName": "wallet.financial.Loan", "title": "Old", "secureContents": {"expiry_mm": "12", "expiry_yy": "2015", "lender": "Bank", "n": 5}}
{"typeName": "system.folder.Regular", "title": "Later folder", "uuid": "F1"}
{"typeName": "mystery.Type", "title": "Plain", "secureContents": {}}
)";
    OnePasswordPifFormat format;
    const ImportConversion result = convertImport(format, data);
    ASSERT_TRUE(result.ok);
    const QList<XCardPtr> cards = result.cards();
    ASSERT_EQ(cards.size(), 5);
    const XCard &site = *cards[0];
    EXPECT_EQ(site.symbol(), u"web_site"_qs);
    EXPECT_EQ(site.notes(), u"a\nb"_qs);
    // A web form gets a URL field even when the export has no address. Field names are rebuilt for
    // display, so user_name becomes User Name, and the field with neither name nor value is
    // dropped.
    EXPECT_EQ(fieldTexts(site), (QStringList{u"URL="_qs, u"User Name=ann"_qs, u"Pass=pw"_qs}));
    EXPECT_EQ(fieldTypes(site)[2], u"password"_qs);
    // The folder comes later in the file and is found all the same.
    EXPECT_EQ(result.labelNames(site), QStringList{u"Later folder"_qs});
    EXPECT_EQ(site.color(), format.colorOfLabel(site.labelIds().first()));
    EXPECT_EQ(fieldTexts(*cards[1]), QStringList{u"URL="_qs});

    const XCard &visa = *cards[2];
    EXPECT_EQ(visa.symbol(), u"credit_card"_qs);
    // The field with an empty t is left out although it has a value. Otp is stored as concealed
    // like Cvv, but its n starts with TOTP_, and it is expected as a one-time password rather than
    // a password.
    EXPECT_EQ(fieldTexts(visa), (QStringList{u"Expiry Date=12/2015"_qs, u"Cvv=123"_qs, u"Otp=x"_qs}));
    EXPECT_EQ(fieldTypes(visa), (QStringList{u"expiry"_qs, u"password"_qs, u"one_time_password"_qs}));

    const XCard &old = *cards[3];
    EXPECT_EQ(old.symbol(), u"money"_qs);
    // expiry_mm and expiry_yy are joined into one date field, 12 and 2015 giving 12/2015. The
    // numeric member n adds no field.
    EXPECT_EQ(fieldTexts(old), (QStringList{u"Expiry=12/2015"_qs, u"Lender=Bank"_qs}));
    EXPECT_EQ(fieldTypes(old)[0], u"date"_qs);
    // An unknown type name still makes a card, with the default symbol.
    EXPECT_EQ(cards[4]->symbol(), defaultCardSymbol());
    // The byte 0xff cannot occur in UTF-8, so the whole import must fail instead of giving a
    // damaged title.
    EXPECT_FALSE(convertImport(format, "{\"typeName\": \"webforms.WebForm\", \"title\": \"\xff\"}").ok);
}
