/*
 * Checks how addresses, phone numbers and mail fields become URLs, and which of them get opened.
 * URLs that would be opened are caught by a replacement handler and collected, so no browser or
 * mail program starts. Tests then look at both the return value and the collected list, because a
 * refused input must give false and also leave the list alone.
 */
#include "foundation/UrlUtils.h"

#include <gtest/gtest.h>
#include <vector>

namespace {
// Installs itself as the open handler for its lifetime; one at a time, since the handler is global
// to UrlUtils.
struct OpenedUrls {
    std::vector<QUrl> m_urls;
    OpenedUrls() {
        // The lambda keeps this object's address, so the object must stay where it was built for
        // as long as the handler is set.
        UrlUtils::setOpenHandler([this](const QUrl &url) {
            m_urls.push_back(url);
            // Reports success, so a false result in the tests comes from UrlUtils refusing the
            // input.
            return true;
        });
    }
    // Clears the handler before m_urls is destroyed, since a later call would write to a dead
    // vector.
    ~OpenedUrls() { UrlUtils::setOpenHandler(nullptr); }
};
} // namespace

TEST(UrlUtils, MailtoUrlPutsQuestionMarkAndAmpersandWhereTheyBelong) {
    struct Case {
        std::optional<QString> subject, body;
        const char *expected;
    };
    // A missing field and an empty one differ: nullopt leaves the field out, while QString()
    // inside the optional counts as given and yields "subject=". The first field present gets "?",
    // the second "&", so a body without a subject starts with "?".
    const Case cases[] = {
        {std::nullopt, std::nullopt, "mailto:a@b.c"},
        {std::nullopt, QStringLiteral("hi"), "mailto:a@b.c?body=hi"},
        {QStringLiteral("Hello there"), std::nullopt, "mailto:a@b.c?subject=Hello%20there"},
        {QStringLiteral("s"), QStringLiteral("line 1\nline 2"), "mailto:a@b.c?subject=s&body=line%201%0Aline%202"},
        {QString(), QString(), "mailto:a@b.c?subject=&body="},
        // Query characters pass; the field separators and "%", "#" do not.
        {QStringLiteral("a/b?c:d@e"), QStringLiteral("50% #1"), "mailto:a@b.c?subject=a/b?c:d@e&body=50%25%20%231"},
        {QStringLiteral("Tom & Jerry = fun"), std::nullopt, "mailto:a@b.c?subject=Tom%20%26%20Jerry%20%3D%20fun"},
        {QStringLiteral("Grüße"), std::nullopt, "mailto:a@b.c?subject=Gr%C3%BC%C3%9Fe"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UrlUtils::mailtoUrl(QStringLiteral("a@b.c"), c.subject, c.body), QString::fromUtf8(c.expected));
}

// Fields are percent-encoded but the address is not, so the space stays.
TEST(UrlUtils, MailtoUrlKeepsTheAddressAsGiven) {
    EXPECT_EQ(UrlUtils::mailtoUrl(QStringLiteral("john doe@x.org"), std::nullopt, std::nullopt),
              QStringLiteral("mailto:john doe@x.org"));
}

TEST(UrlUtils, DialKeepsOnlyDigitsAndPhonePunctuation) {
    OpenedUrls opened;
    EXPECT_TRUE(UrlUtils::dialPhoneNumber(QStringLiteral(" +1 (555) 123-45.67 ext")));
    ASSERT_EQ(opened.m_urls.size(), 1u);
    // Spaces, the dot and the letters go, so "123-45.67 ext" ends up as "123-4567".
    EXPECT_EQ(opened.m_urls[0].toString(), QStringLiteral("tel:+1(555)123-4567"));
    EXPECT_FALSE(UrlUtils::dialPhoneNumber(QStringLiteral("call me")));
    // With no digit left nothing is opened, and the count stays at one.
    EXPECT_EQ(opened.m_urls.size(), 1u);
}

// A text without a scheme gets https, an explicit http is kept as it is, and other schemes are
// refused.
TEST(UrlUtils, WebsitesGetHttpsAndOnlyWebSchemesOpen) {
    OpenedUrls opened;
    EXPECT_TRUE(UrlUtils::openWebsite(QStringLiteral("example.com/login")));
    EXPECT_TRUE(UrlUtils::openWebsite(QStringLiteral("http://example.org")));
    EXPECT_FALSE(UrlUtils::openWebsite(QStringLiteral("file:///etc/passwd")));
    EXPECT_FALSE(UrlUtils::openWebsite(QStringLiteral("javascript:alert(1)")));
    EXPECT_FALSE(UrlUtils::openWebsite(QString()));
    // Five calls, two URLs: the three refused ones never reached the handler.
    ASSERT_EQ(opened.m_urls.size(), 2u);
    EXPECT_EQ(opened.m_urls[0].toString(), QStringLiteral("https://example.com/login"));
    EXPECT_EQ(opened.m_urls[1].toString(), QStringLiteral("http://example.org"));
}

TEST(UrlUtils, SendEmailOpensTheMailtoUrl) {
    OpenedUrls opened;
    EXPECT_TRUE(UrlUtils::sendEmail(QStringLiteral("a@b.c"), QStringLiteral("Hi"), std::nullopt));
    EXPECT_TRUE(UrlUtils::sendEmail(QStringLiteral("a@b.c")));
    ASSERT_EQ(opened.m_urls.size(), 2u);
    // Fully encoded output avoids comparing a form that QUrl has decoded for display.
    EXPECT_EQ(opened.m_urls[0].toString(QUrl::FullyEncoded), QStringLiteral("mailto:a@b.c?subject=Hi"));
    EXPECT_EQ(opened.m_urls[1].scheme(), QStringLiteral("mailto"));
}

// Two kinds of escaping meet here. In the address, quotes become %22, so they cannot end the href
// attribute, and "&" becomes &amp;; the visible text is escaped as HTML.
TEST(UrlUtils, HyperlinkEscapesTextAndAddress) {
    const QString html = UrlUtils::hyperlinkFromString(QStringLiteral("<Terms & Co>"),
                                                       QUrl(QStringLiteral("https://x.org/?a=1&b=\"2\"")));
    EXPECT_TRUE(html.startsWith(QStringLiteral("<a href=\"https://x.org/?a=1&amp;b=%222%22\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("text-decoration:underline")));
    EXPECT_TRUE(html.endsWith(QStringLiteral(">&lt;Terms &amp; Co&gt;</a>")));
}
