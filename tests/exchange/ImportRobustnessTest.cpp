/*
 * Feeds damaged or mistaken files to the import formats and checks that they end in a usable
 * result or a clear error. One test sends a table of bad inputs through the registered formats;
 * the others take a single format each and pin down the exact message or the cards that survive.
 * ImportSample does the converting and turns cards into one line of text, which makes them easy to
 * compare. The last test sets small item limits to reach them with a few rows.
 */
#include "exchange/BitwardenCsvFormat.h"
#include "exchange/ChromeFormat.h"
#include "exchange/ImportFormat.h"
#include "exchange/ImportFormatFactory.h"
#include "exchange/ImportRun.h"
#include "exchange/ImportText.h"
#include "exchange/MoxierWalletFormat.h"
#include "support/ImportSample.h"

#include <gtest/gtest.h>

namespace {

// Files a user may pick by mistake, or that broke on the way.
std::vector<std::pair<const char *, QByteArray>> badInputs() {
    QByteArray binary;
    // 7919 is odd, so each run of 256 steps passes through all 256 byte values once, in a
    // scattered order: 0, 239 and so on. The 4096 bytes hold 16 such runs, zero bytes and line
    // ends included.
    for (int i = 0; i < 4096; ++i)
        binary += char((i * 7919) % 256);
    // The png entry gives its length, 16, because it contains zero bytes and would otherwise end
    // at the first of them.
    return {
        {"binary", binary},
        {"png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"json", "{\"items\": [{\"name\": \"Mail\", \"login\": {\"password\": \"x\"}}]}"},
        {"xml", "<?xml version=\"1.0\"?><database><card title=\"x\"/></database>"},
        {"truncated quote", "name,url,username,password\nMail,https://m.example,\"ann,pw\n"},
        {"junk after quote", "name,url,username,password\n\"Mail\"x,https://m.example,ann,pw\n"},
        {"columns unlike the header", "a,b\n1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25\n1\n"},
        {"utf-16 without mark",
         ImportText::encode(u"name,url\nMail,https://m.example\n"_qs, QStringConverter::Utf16LE)},
        {"delimiters only", ",,,\n;;;\n\t\t\t\n|||\n"},
        {"one long line", QByteArray(200000, 'x') + ",\"" + QByteArray(200000, 'y') + "\"\n"},
    };
}

} // namespace

// Whatever the file, every offered format either converts it or fails with a message; none crashes.
TEST(ImportRobustness, EveryFormatSurvivesFilesOfTheWrongKind) {
    for (const auto &format : ImportFormatFactory::instance().formats()) {
        for (const auto &[what, data] : badInputs()) {
            // Names the format and the input in a failure, as the checks below are the same for
            // all pairs.
            SCOPED_TRACE(format->name().toStdString() + ": " + what);
            const ImportSample sample = ImportSample::convertBytes(*format, data);
            // Success is accepted whatever cards came out, since some of these files can be read
            // as a table; only a failure has to explain itself.
            if (!sample.ok) {
                EXPECT_FALSE(sample.error.description.isEmpty());
            }
        }
    }
}

TEST(ImportRobustness, BrokenFilesEndWithAClearMessage) {
    ChromeFormat chrome;
    // The file name is passed in because the message for an empty file repeats it.
    const ImportSample empty = ImportSample::convertBytes(chrome, QByteArray(), u"Chrome Passwords.csv"_qs);
    EXPECT_FALSE(empty.ok);
    EXPECT_EQ(empty.error.description, u"The file Chrome Passwords.csv is empty"_qs);

    // The good row before the broken one does not save the file: stray text after a closing quote
    // makes the whole conversion fail.
    const ImportSample junk = ImportSample::convertBytes(chrome, "name,url,username,password\n"
                                                                 "A,https://a.example,ann,pw\n"
                                                                 "\"B\"c,https://b.example,bob,pw\n");
    EXPECT_FALSE(junk.ok);
    EXPECT_EQ(junk.error.description, u"Unexpected delimiter. Expected ',' (0x2C), but got 'c' (0x63)"_qs);

    // A value whose closing quote was cut off is dropped with the rest of the file; what came
    // before it converts.
    const ImportSample truncated = ImportSample::convertBytes(chrome, "name,url,username,password\n"
                                                                      "A,https://a.example,ann,pw\n"
                                                                      "B,https://b.example,\"bob,pw\n");
    ASSERT_TRUE(truncated.ok);
    // The second card stays, although the quote opened in its username never closes: it has its
    // title and website, but neither username nor password.
    EXPECT_EQ(truncated.cards.size(), 2);
    EXPECT_EQ(truncated.cards.last().toStdString(),
              "B | labels:Google Chrome | Website(website,url)=https://b.example");
}

TEST(ImportRobustness, EncodingMistakesStillReadTheText) {
    // A UTF-8 export with a byte-order mark given to the UTF-16 format, and a UTF-16 one given to a
    // UTF-8 format: the mark tells.
    MoxierWalletFormat moxier;
    // The literal is split after the mark because C, a and f are hex digits too: written in one
    // piece, they would be read as part of the escape \xBF.
    const ImportSample utf8 = ImportSample::convertBytes(moxier, "\xEF\xBB\xBF"
                                                                 "Caf\xC3\xA9,Food,0,x,Notes\n");
    ASSERT_TRUE(utf8.ok);
    EXPECT_EQ(utf8.cards, QStringList{QString::fromUtf8("Caf\xC3\xA9 | color:blue | labels:Food | notes:Notes")});

    ChromeFormat chrome;
    // The mark FF FE is put in front by hand, followed by the text as little-endian UTF-16.
    const QByteArray utf16 = QByteArray("\xFF\xFE", 2) +
                             ImportText::encode(QString::fromUtf8("name,url,username,password\nCaf\xC3\xA9,,ann,pw\n"),
                                                QStringConverter::Utf16LE);
    const ImportSample chromeSample = ImportSample::convertBytes(chrome, utf16);
    ASSERT_TRUE(chromeSample.ok);
    ASSERT_EQ(chromeSample.cards.size(), 1);
    // A correct accented letter at the start shows that the bytes were decoded as UTF-16; the rest
    // of the card is not examined here.
    EXPECT_TRUE(chromeSample.cards.first().startsWith(QString::fromUtf8("Caf\xC3\xA9 |")));
}

// A run stops adding cards and labels at its limits and fails with a message that names them; a
// reset starts the count again.
TEST(ImportRobustness, ARunPastItsItemLimitsFailsWithAClearMessage) {
    BitwardenCsvFormat format;
    QByteArray rows = "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,login_password,"
                      "login_totp\n";
    for (int i = 0; i < 5; ++i)
        rows += "Folder " + QByteArray::number(i % 3) + ",0,login,Site " + QByteArray::number(i) + ",,,0,,ann,pw,\n";
    // The first case fails at the fourth card and the second at the third label. The last sets
    // both limits to exactly what the file needs, which must still pass; a null message stands for
    // success.
    const struct {
        qsizetype maxCards;
        qsizetype maxLabels;
        const char *message;
    } cases[] = {
        {3, 10, "The import holds more than 3 cards"},
        {10, 2, "The import holds more than 2 labels"},
        {5, 3, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.maxCards);
        // The same format object serves all the cases, so new limits have to be set before each
        // conversion, and nothing counted in a failed run may carry over into the next.
        format.setItemLimits(c.maxCards, c.maxLabels);
        const ImportSample sample = ImportSample::convertBytes(format, rows);
        EXPECT_EQ(sample.ok, c.message == nullptr);
        if (c.message) {
            // The domain is that of the run, not of a CSV reader, which tells a limit from a
            // damaged file.
            EXPECT_EQ(sample.error.domain, ImportRun::errorDomain);
            EXPECT_TRUE(sample.error.description.startsWith(QLatin1String(c.message)))
                << sample.error.description.toStdString();
        } else {
            EXPECT_EQ(sample.cards.size(), 5);
        }
    }
}
