/*
 * Pins down the text helpers behind websites, file sizes, card numbers and dates with literal
 * inputs and outputs. The website tests run tables of cases, from adding a scheme to reducing an
 * address to its host and its registrable domain. Formatting depends on the process-wide default
 * locale, so the size test changes it and puts it back, while the date and language tests count on
 * the C locale.
 */
#include "foundation/MiscUtils.h"
#include "platform/Strings.h"

#include <QLocale>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

TEST(MiscUtilsTest, NormalizeUrl) {
    const struct {
        const char *text;
        const char *expected;
    } cases[] = {
        {"", ""},
        {"mailto:john@example.com", "mailto:john@example.com"},
        {"http://example.com", "http://example.com"},
        {"example.com", "https://example.com"},
        {"example.com/path\t ", "https://example.com/path"},
        {"  example.com", "https://  example.com"}, // scheme test runs before the trimming
        {"HTTP://example.com", "https://HTTP://example.com"},
        {"localhost:8080", "localhost:8080"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MiscUtils::normalizeUrl(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

TEST(MiscUtilsTest, HostAndDomainForWebsite) {
    const struct {
        const char *text;
        const char *host;
        const char *domain;
    } cases[] = {
        {"www.example.com", "example.com", "example.com"},
        {"www2.example.com/login", "example.com", "example.com"},
        {"https://m.example.com", "example.com", "example.com"},
        {"https://www.m.example.com", "m.example.com", "example.com"}, // one prefix only
        {"https://m.com", "m.com", "m.com"},                           // a domain keeps its "m."
        {"accounts.google.co.uk/signin?x=1", "accounts.google.co.uk", "google.co.uk"},
        {"https://shop.example.co.uk:8443/cart", "shop.example.co.uk", "example.co.uk"},
        {"login.bank.com.au", "bank.com.au", "bank.com.au"},
        {"192.168.1.10:8080/admin", "192.168.1.10", "192.168.1.10"},
        {"example.com:8080", "example.com", "example.com"},
        {"http://user:pw@example.org:81/p", "example.org", "example.org"},
        {"localhost:8080", "", ""}, // counts as a scheme; no host
        {"https://exa mple.com", "", ""},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(MiscUtils::hostForWebsite(text), QString::fromUtf8(c.host)) << c.text;
        EXPECT_EQ(MiscUtils::domainForWebsite(text), QString::fromUtf8(c.domain)) << c.text;
    }
    // A null QString equals an empty one, so the table cannot tell them apart; these two lines
    // require null where there is no answer.
    EXPECT_TRUE(MiscUtils::domainForWebsite(QString()).isNull());
    EXPECT_TRUE(MiscUtils::hostForWebsite(QStringLiteral("localhost:8080")).isNull());
}

TEST(MiscUtilsTest, SanitizeHostAndIsDomain) {
    EXPECT_EQ(MiscUtils::sanitizeHost(QStringLiteral(" www.example.com\t")), QStringLiteral("example.com"));
    EXPECT_EQ(MiscUtils::sanitizeHost(QStringLiteral("www.m.example.com")), QStringLiteral("m.example.com"));
    // Prefixes are matched with their case, so an upper-case WWW stays.
    EXPECT_EQ(MiscUtils::sanitizeHost(QStringLiteral("WWW.example.com")), QStringLiteral("WWW.example.com"));
    EXPECT_EQ(MiscUtils::sanitizeHost(QStringLiteral("mobile.twitter.com")), QStringLiteral("twitter.com"));
    EXPECT_EQ(MiscUtils::sanitizeHost(QStringLiteral("de.com")), QStringLiteral("de.com"));
    EXPECT_EQ(MiscUtils::sanitizeHost(QString()), QString());
    // Adding or removing a prefix means changing this number too.
    EXPECT_EQ(MiscUtils::hostPrefixes().size(), 16);

    EXPECT_TRUE(MiscUtils::isDomain(QStringLiteral("example.com")));
    // An IP address counts as a domain, whereas upper case, a subdomain or empty text does not.
    EXPECT_TRUE(MiscUtils::isDomain(QStringLiteral("10.0.0.1")));
    EXPECT_FALSE(MiscUtils::isDomain(QStringLiteral("Example.com")));
    EXPECT_FALSE(MiscUtils::isDomain(QStringLiteral("www.example.com")));
    EXPECT_FALSE(MiscUtils::isDomain(QString()));
}

TEST(MiscUtilsTest, ReadableFileSizeUsesTheLocalesDataSizeForm) {
    // The word for bytes is looked up, so the expectations hold whatever the string table says.
    const QString unit = Strings::localized(QStringLiteral("bytes_text"));
    // A default-constructed QLocale takes on the current default, which makes this the value to
    // restore.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(MiscUtils::readableFileSize(0), QStringLiteral("0 ") + unit);
    // Below 2048 the plain count is shown, without group separators.
    EXPECT_EQ(MiscUtils::readableFileSize(2047), QStringLiteral("2047 ") + unit);
    // Units step by 1024: 2048 / 1024 gives 2.0, and 1572864 / 1024 / 1024 gives 1.5 in the next
    // case. The exact count follows in brackets.
    EXPECT_EQ(MiscUtils::readableFileSize(2048), QStringLiteral("2.0 kB (2,048 %1)").arg(unit));
    EXPECT_EQ(MiscUtils::readableFileSize(1572864), QStringLiteral("1.5 MB (1,572,864 %1)").arg(unit));
    EXPECT_EQ(MiscUtils::readableFileSize(5368709120ULL), QStringLiteral("5.0 GB (5,368,709,120 %1)").arg(unit));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(MiscUtils::readableFileSize(1572864), QStringLiteral("1,5 MB (1.572.864 %1)").arg(unit));
    // Later tests in this process need the old default back. The EXPECT checks above do not return
    // early, so this line is reached even when one fails.
    QLocale::setDefault(saved);
}

TEST(MiscUtilsTest, FormatCreditCardNumberGroupsByFourLeftToRight) {
    // The marks are Unicode's left-to-right embedding and the character that ends it; they keep
    // the groups in order inside right-to-left text.
    const QString lre = QChar(0x202A);
    const QString pdf = QChar(0x202C);
    EXPECT_EQ(MiscUtils::formatCreditCardNumber(QStringLiteral("4111111111111111")),
              lre + QStringLiteral("4111 1111 1111 1111") + pdf);
    // Fifteen digits leave a last group of three.
    EXPECT_EQ(MiscUtils::formatCreditCardNumber(QStringLiteral("378282246310005")),
              lre + QStringLiteral("3782 8224 6310 005") + pdf);
    // Text that already holds blanks, like a number that is too short, comes back unchanged and
    // without the marks.
    EXPECT_EQ(MiscUtils::formatCreditCardNumber(QStringLiteral("4111 1111 1111 1111")),
              QStringLiteral("4111 1111 1111 1111"));
    EXPECT_EQ(MiscUtils::formatCreditCardNumber(QStringLiteral("12345")), QStringLiteral("12345"));
}

TEST(MiscUtilsTest, DatesInTheCurrentLocale) {
    // Tests run in the C locale and UTC.
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1714566896789, Qt::UTC);
    EXPECT_EQ(MiscUtils::dateStringFromDate(date), QStringLiteral("2024-05-01"));
    EXPECT_EQ(MiscUtils::timeStringFromDate(date), QStringLiteral("2024-05-01, 12:34:56"));
    // An invalid date gives a null string.
    EXPECT_TRUE(MiscUtils::dateStringFromDate(QDateTime()).isNull());
    EXPECT_TRUE(MiscUtils::timeStringFromDate(QDateTime()).isNull());
}

TEST(MiscUtilsTest, NameVersionAndLanguage) {
    EXPECT_EQ(MiscUtils::appName(), QStringLiteral("Kestrova"));
    EXPECT_EQ(MiscUtils::appVersion(), QStringLiteral(KESTROVA_VERSION));
    EXPECT_EQ(MiscUtils::language(), QStringLiteral("en")); // the C locale has no two-letter name
    EXPECT_FALSE(MiscUtils::isRtl());
}

} // namespace
