/*
 * Parses small inline cards and checks what an XCard reads from them: defaults, autofill values,
 * expiry, websites, password strength, search and text output. The cards are read-only here, and
 * scores are written straight into the XML, so the tests show how stored values are interpreted
 * and not how they are worked out. Expiry and search results also depend on the clock and on the
 * shared settings, which the fixture sets before a test runs. The last test reads one card from
 * several threads at once.
 */
#include "foundation/XCard.h"
#include "foundation/SettingsModel.h"
#include "foundation/XParser.h"
#include "platform/Clock.h"

#include <QThread>
#include <gtest/gtest.h>
#include <thread>

namespace {
constexpr qint64 Now = 1700000000000LL;
constexpr qint64 Day = 86400000LL;

XCard card(const QString &xml) {
    return XCard(XParser::parse(xml.toUtf8()));
}

// A field element; the score and hash are written as given (no check against the value).
QString field(const QString &type, const QString &value, const QString &extra = QString()) {
    // All three values go in with one arg() call, so a percent sign and digit inside a value is
    // not taken for a placeholder. The extra text lands among the attributes and must be
    // well-formed there.
    return QStringLiteral(R"(<field type="%1" %3>%2</field>)").arg(type, value, extra);
}

// The settings are one instance for the whole process, so they are put back after a test as well
// as before it; a changed value would otherwise leak into later tests.
class XCardTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::setManual(Now);
        settings().setIsSearchPasswords(false);
        settings().setWarnExpiringCards(30);
    }
    void TearDown() override {
        settings().setIsSearchPasswords(false);
        settings().setWarnExpiringCards(30);
    }
    static SettingsModel &settings() { return SettingsModel::instance(); }
};
} // namespace

// Absent numbers do not all read alike: the id comes out as 0, while autofill, the website icon
// flag and the expiry use -1 for not set.
TEST_F(XCardTest, BareCardReadsItsDefaults) {
    const XCard bare = card(QStringLiteral("<card/>"));
    EXPECT_EQ(bare.type(), QStringLiteral("card"));
    EXPECT_EQ(bare.title(), QString());
    EXPECT_EQ(bare.symbol(), QStringLiteral("default"));
    EXPECT_EQ(bare.color(), QStringLiteral("gray"));
    EXPECT_FALSE(bare.hasStar() || bare.isTemplate() || bare.isDeleted() || bare.isArchived() || bare.atWatch());
    EXPECT_EQ(bare.isUseWebsiteIcon(), -1);
    EXPECT_EQ(bare.autofill(), -1);
    EXPECT_EQ(bare.notes(), QString());
    EXPECT_FALSE(bare.hasNotes() || bare.hasImages() || bare.hasFiles());
    EXPECT_FALSE(bare.customIcon());
    EXPECT_FALSE(bare.login() || bare.password() || bare.oneTimePassword() || bare.website());
    EXPECT_EQ(bare.expiryMillis(), -1);
    EXPECT_EQ(bare.size(), 0);
    EXPECT_EQ(bare.description(), QStringLiteral("XCard '' #0"));
}

// The attributes have different words for on: autofill wants on and website_icon wants true, in
// lower case. Another non-empty word reads as 0, so autofill set to true is off, and an empty
// attribute reads as -1, like a missing one.
TEST_F(XCardTest, TriStateAttributes) {
    struct Case {
        const char *attributes;
        int autofill;
        int websiteIcon;
    };
    const Case cases[] = {
        {R"(autofill="on" website_icon="true")", 1, 1}, {R"(autofill="true" website_icon="on")", 0, 0},
        {R"(autofill="ON" website_icon="TRUE")", 0, 0}, {R"(autofill="off" website_icon="false")", 0, 0},
        {R"(autofill="" website_icon="")", -1, -1},
    };
    for (const Case &c : cases) {
        const XCard x = card(QStringLiteral("<card %1/>").arg(QLatin1String(c.attributes)));
        EXPECT_EQ(x.autofill(), c.autofill) << c.attributes;
        EXPECT_EQ(x.isUseWebsiteIcon(), c.websiteIcon) << c.attributes;
    }
}

// Where notes are repeated the last element wins. Label ids keep their order and duplicates, text
// that is no number reads as 0, and a comment inside the text does not split it, so 1 and 2 around
// one give 12. The line break inside the icon's base64 text is skipped when decoding.
TEST_F(XCardTest, ChildrenReadInDocumentOrder) {
    const XCard x = card(QStringLiteral(R"(<card id="12" title="T" type="note" star="true" deleted="true">
        <notes>first</notes><label_id>5</label_id><label_id>abc</label_id><label_id>5</label_id><label_id>1<!--c-->2</label_id>
        <image>AAEC</image><file name="f">eJw=</file><notes>second</notes>
        <custom_icon>AQ
ID</custom_icon></card>)"));
    EXPECT_EQ(x.type(), QStringLiteral("note"));
    EXPECT_TRUE(x.hasStar());
    EXPECT_TRUE(x.isDeleted());
    EXPECT_EQ(x.notes(), QStringLiteral("second"));
    EXPECT_EQ(x.labelIds(), (QList<qint32>{5, 0, 5, 12}));
    // The unmemoised read (the label counts use it) reads the same.
    const auto read = x.readLabelIds();
    EXPECT_EQ(QList<qint32>(read.begin(), read.end()), x.labelIds());
    EXPECT_EQ(x.images().size(), 1);
    EXPECT_EQ(x.images().first()->data(), QByteArray::fromHex("000102"));
    EXPECT_EQ(x.files().size(), 1);
    EXPECT_TRUE(x.hasImages() && x.hasFiles());
    EXPECT_EQ(x.customIcon(), QByteArray::fromHex("010203"));
    EXPECT_EQ(x.size(), 1 + 6 + 4 + 4);
    EXPECT_EQ(x.description(), QStringLiteral("XCard 'T' #12"));
}

// The first username field is empty and is passed over in favour of the second. Tokens are
// compared with case, so Username finds nothing.
TEST_F(XCardTest, AutofillValuesTakeTheFirstNonEmptyFieldOfTheToken) {
    const XCard x = card(
        QStringLiteral("<card>") + field(QStringLiteral("login"), QString(), QStringLiteral(R"(autofill="username")")) +
        field(QStringLiteral("text"), QStringLiteral("not_found"), QStringLiteral(R"(autofill="username")")) +
        field(QStringLiteral("password"), QStringLiteral("pw"), QStringLiteral(R"(autofill="current-password")")) +
        field(QStringLiteral("one_time_password"), QStringLiteral("JBSWY3DP")) + QStringLiteral("</card>"));
    EXPECT_EQ(x.login(), QStringLiteral("not_found")) << "a value equal to the marker text is a value";
    EXPECT_EQ(x.password(), QStringLiteral("pw"));
    EXPECT_EQ(x.oneTimePassword(), QStringLiteral("JBSWY3DP")) << "falls back to the one-time password type";
    EXPECT_FALSE(x.autofillValue(QStringLiteral("Username")));

    // The field with the one-time-code token wins over the field of the one-time password type,
    // although it comes later in the card.
    const XCard token =
        card(QStringLiteral("<card>") + field(QStringLiteral("one_time_password"), QStringLiteral("TYPE")) +
             field(QStringLiteral("text"), QStringLiteral("TOKEN"), QStringLiteral(R"(autofill="one-time-code")")) +
             QStringLiteral("</card>"));
    EXPECT_EQ(token.oneTimePassword(), QStringLiteral("TOKEN"));
}

// The first expiry field is passed over because its score is 0. The date field named Birthday has
// a positive score of 5 and is passed over as well, so a score alone does not make a date an
// expiry. The third field supplies the result.
TEST_F(XCardTest, ExpiryTakesTheFirstPositiveScore) {
    const QString expiring = QString::number(Now + 29 * Day);
    const XCard x =
        card(QStringLiteral("<card>") +
             field(QStringLiteral("expiry"), QStringLiteral("bad"), QStringLiteral(R"(score="0")")) +
             field(QStringLiteral("date"), QStringLiteral("1/1/2020"), QStringLiteral(R"(name="Birthday" score="5")")) +
             field(QStringLiteral("expiry"), QStringLiteral("x"), QStringLiteral(R"(score="%1")").arg(expiring)) +
             QStringLiteral("</card>"));
    EXPECT_EQ(x.expiryMillis(), Now + 29 * Day);
}

// A warning setting of 0 does not switch warnings off: 29 days ahead still counts as expiring and
// 31 does not, while a setting of 45 takes in the 31. Days are cut towards zero, so 12 hours ahead
// gives 0 and 36 hours past gives -1. A card is not expiring once it has expired.
TEST_F(XCardTest, ExpiringAndExpiredAroundNow) {
    struct Case {
        qint64 offset;
        qint64 warnDays;
        bool expiring;
        bool expired;
        qint64 days;
    };
    const Case cases[] = {
        {29 * Day, 0, true, false, 29},       {31 * Day, 0, false, false, 31},        {31 * Day, 45, true, false, 31},
        {12 * 3600000LL, 30, true, false, 0}, {-36 * 3600000LL, 30, false, true, -1},
    };
    for (const Case &c : cases) {
        settings().setWarnExpiringCards(c.warnDays);
        const XCard x = card(
            field(QStringLiteral("expiry"), QStringLiteral("x"), QStringLiteral(R"(score="%1")").arg(Now + c.offset))
                .prepend(QStringLiteral("<card>"))
                .append(QStringLiteral("</card>")));
        EXPECT_EQ(x.isExpiring(), c.expiring) << c.offset;
        EXPECT_EQ(x.isExpired(), c.expired) << c.offset;
        EXPECT_EQ(x.expiringInDays(), c.days) << c.offset;
    }
    // A card without an expiry also gives 0 days, the same as one expiring within a day, so the
    // number alone can't tell them apart.
    EXPECT_EQ(card(QStringLiteral("<card/>")).expiringInDays(), 0);
}

// The url token alone is not enough: the application field and the text that is no address are
// left out. A missing scheme becomes https and the trailing space goes. Both hosts reduce to
// example.co.uk, which is listed once.
TEST_F(XCardTest, WebsitesAndDomains) {
    const XCard x = card(
        QStringLiteral("<card>") +
        field(QStringLiteral("application"), QStringLiteral("https://app.example.com"),
              QStringLiteral(R"(autofill="url")")) +
        field(QStringLiteral("website"), QStringLiteral("shop.example.co.uk"), QStringLiteral(R"(autofill="url")")) +
        field(QStringLiteral("text"), QStringLiteral("not a url"), QStringLiteral(R"(autofill="url")")) +
        field(QStringLiteral("website"), QStringLiteral("https://mail.example.co.uk/in "),
              QStringLiteral(R"(autofill="url")")) +
        QStringLiteral("</card>"));
    EXPECT_EQ(x.websites(), (QStringList{QStringLiteral("https://shop.example.co.uk"),
                                         QStringLiteral("https://mail.example.co.uk/in")}));
    EXPECT_EQ(x.website(), QStringLiteral("https://shop.example.co.uk"));
    EXPECT_EQ(x.domains(), QStringList{QStringLiteral("example.co.uk")});
}

// None of these fields has a url token, so websites() stays empty and website() has to look at the
// fields themselves. A field with no type needs the www prefix, a website field may hold a bare
// host, and login and note fields are not considered even with a full address.
TEST_F(XCardTest, WebsiteFallsBackToAddressLikeFields) {
    struct Case {
        const char *fields;
        const char *website; // "" for nothing
    };
    const Case cases[] = {
        {R"(<field>www.example.com</field>)", "https://www.example.com"},
        {R"(<field>example.com</field>)", ""},
        {R"(<field type="website">example.com</field>)", "https://example.com"},
        {R"(<field type="login">www.example.com</field>)", ""},
        {R"(<field type="note">https://example.com</field>)", ""},
    };
    for (const Case &c : cases) {
        const XCard x = card(QStringLiteral("<card>%1</card>").arg(QLatin1String(c.fields)));
        EXPECT_TRUE(x.websites().isEmpty());
        EXPECT_EQ(x.website().value_or(QString()), QLatin1String(c.website)) << c.fields;
    }
}

// Scores 0 and 1 count as weak and 3 does not; a missing score or -1 means not scored and is not
// weak. An empty password and a pin are left out even with score 0. One weak password is enough to
// mark the card.
TEST_F(XCardTest, WeakPasswordsUseTheStoredScore) {
    struct Case {
        const char *fields;
        bool weak;
    };
    const Case cases[] = {
        {R"(<field type="password" score="-1">a</field>)", false},
        {R"(<field type="password">a</field>)", false},
        {R"(<field type="password" score="1">a</field>)", true},
        {R"(<field type="password" score="0">a</field>)", true},
        {R"(<field type="password" score="0"></field>)", false},
        {R"(<field type="pin" score="0">1</field>)", false},
        {R"(<field type="password" score="3">a</field><field type="password" score="1">b</field>)", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(card(QStringLiteral("<card>%1</card>").arg(QLatin1String(c.fields))).hasWeakPasswords(), c.weak)
            << c.fields;
}

// All words have to match, but they may do so in different places: lisbon is found in the title
// and SAO in the notes. A label name can supply the match too, and an empty list of words matches.
// While the setting is off, zurich is not found because it occurs in a password.
TEST_F(XCardTest, SearchIgnoresCaseAndDiacritics) {
    const XCard x =
        card(QString::fromUtf8(R"(<card title="Bank of LISBON"><field name="PIN" type="password">Zürich-42</field>
        <field type="one_time_password">JBSWY3DPEHPK3PXP</field><field>Account 99</field>
        <notes>Branch in São Paulo
second line</notes></card>)"));
    struct Case {
        QStringList words;
        QStringList labels;
        bool matches;
    };
    const Case cases[] = {
        {{QStringLiteral("lisbon"), QStringLiteral("SAO")}, {}, true},
        {{QStringLiteral("bank"), QStringLiteral("madrid")}, {}, false},
        {{QStringLiteral("account")}, {}, true},
        {{QStringLiteral("work")}, {QStringLiteral("Work stuff")}, true},
        {{QStringLiteral("zurich")}, {}, false},
        {{QStringLiteral("JBSWY3")}, {}, false},
        {{}, {}, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(x.satisfiesToSearchWords(c.words, c.labels), c.matches) << c.words.join(u' ').toStdString();

    settings().setIsSearchPasswords(true);
    EXPECT_TRUE(x.containsWord(QStringLiteral("ZURICH"), {})) << "passwords match while the setting is on";
    EXPECT_FALSE(x.containsWord(QStringLiteral("JBSWY3"), {})) << "a one-time secret never matches";
}

// Previews run from the matched word to the end of its line, in the card's own spelling, so désk
// gives desk. The word account occurs in the title alone and yields no preview, which lets alice
// supply one in the second call.
TEST_F(XCardTest, PreviewPrefersMatchesOutsideTheTitle) {
    const XCard x = card(QString::fromUtf8(R"(<card title="Mail account"><field name="User">alice@example.com
second</field><notes>Recovery: ask the mail desk
then wait</notes></card>)"));
    EXPECT_EQ(x.previewForSearchWords({QStringLiteral("MAIL")}), QStringLiteral("mail desk"))
        << "the title word falls back to its own preview: the notes from the word on";
    EXPECT_EQ(x.previewForSearchWords({QStringLiteral("account"), QStringLiteral("alice")}),
              QStringLiteral("alice@example.com"));
    EXPECT_EQ(x.previewForSearchWords({QStringLiteral("account")}), std::nullopt);
    EXPECT_EQ(x.previewForSearchWords({}), std::nullopt);
    EXPECT_EQ(x.previewForWord(QStringLiteral("désk")), QStringLiteral("desk"));
}

// The plain text holds the password and the one-time secret in full, so it is no form for a log.
// The nice description keeps their names, blanks the values and leaves out the notes. Both skip
// the empty field.
TEST_F(XCardTest, TextForms) {
    const XCard x = card(QStringLiteral(R"(<card title="Site"><field name="Login">bob</field>
        <field name="Password" type="password">pw</field><field name="Code" type="one_time_password">S</field>
        <field name="Empty"/><notes>n</notes></card>)"));
    EXPECT_EQ(x.asPlainText(), QStringLiteral("Site\n\nLogin: bob\nPassword: pw\nCode: S\n\nn"));
    EXPECT_EQ(x.niceDescription(), QStringLiteral("Card: 'Site'\n  Login: bob\n  Password: \n  Code: "));
}

// The threads share one XCard, so their first reads compete to fill the same memos. Failures are
// counted atomically and checked once the threads have been joined.
TEST_F(XCardTest, MemosAreSafeToFillFromSeveralThreads) {
    const XCard x = card(QStringLiteral(R"(<card><field autofill="url">https://a.example.com</field>
        <field autofill="username">u</field></card>)"));
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                if (x.login() != QStringLiteral("u") || x.domains() != QStringList{QStringLiteral("example.com")})
                    ++wrong;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
}
