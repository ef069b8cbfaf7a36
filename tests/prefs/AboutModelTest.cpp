/*
 * Checks the texts of the about window as plain strings, without opening it: translators, support
 * mail and credits. All come from static functions, so the tests need no fixture.
 */
#include "shell/AboutModel.h"

#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

TEST(AboutModelTest, TranslatorLinesSortedWithoutRegardToCase) {
    // A plain comparison by character code would put "German" first, since capitals come before
    // small letters.
    EXPECT_EQ(AboutModel::translatorsText(R"({"German": ["A", "B"], "czech": ["C"]})"),
              QStringLiteral("czech: C\nGerman: A, B"));
    // Valid JSON that is not an object gives no text, just like input that does not parse.
    EXPECT_EQ(AboutModel::translatorsText("[1, 2]"), QString());
    EXPECT_EQ(AboutModel::translatorsText("not json"), QString());
}

TEST(AboutModelTest, SupportMailBodyFollowsTheChosenLocale) {
    const QString russian = QStringLiteral("Подробное описание на русском.");
    const QString english = QStringLiteral("Your detailed request in English.");
    // Neither the letter case nor the separator matters, and "r" is too short to count as Russian.
    for (const char *locale : {"ru", "ru_RU", "RU-ua"})
        EXPECT_EQ(AboutModel::supportMailBody(QString::fromLatin1(locale)), russian) << locale;
    for (const char *locale : {"de_DE", "r", ""})
        EXPECT_EQ(AboutModel::supportMailBody(QString::fromLatin1(locale)), english) << locale;

    const QUrl mail(AboutModel::supportMailUrl());
    EXPECT_EQ(mail.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(mail.path(), AboutModel::supportAddress());
    // Full decoding turns an encoded space back into a plain one, which the search for " v" needs.
    EXPECT_TRUE(
        QUrlQuery(mail).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded).contains(QStringLiteral(" v")));
}

TEST(AboutModelTest, CreditsHaveThirteenLines) {
    const QStringList lines = AboutModel::credits().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 13);
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("All logos")));
}
