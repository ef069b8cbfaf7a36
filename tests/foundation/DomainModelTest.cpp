/*
 * Checks how DomainModel cuts a host down to its public suffix plus one label. A small rule list
 * made here covers the syntax and the walk through the rules, an empty list shows the default, and
 * a few rows run against the list shipped with the program. The last test goes through "kstool
 * url", which first has to find the host in a longer text.
 */
#include "foundation/DomainModel.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Mixes CR LF, LF and a lone CR, with a comment, a blank line and spaces around a rule. If the
// lone CR did not end a line, "*.zz" and "!open.zz" would run together into one rule.
const QString rules = QStringLiteral("// a comment\r\n"
                                     "com\n"
                                     "\n"
                                     "  co.uk\t\n"
                                     "*.zz\r"
                                     "!open.zz\n"
                                     "a.b.c\n");

struct Case {
    const char *host;
    const char *domain; // nullptr: nothing
};

// "Nothing" has to be a null string; a merely empty one fails.
void expectDomains(const DomainModel &model, std::initializer_list<Case> cases) {
    for (const Case &c : cases) {
        const QString domain = model.domainForHost(QString::fromUtf8(c.host));
        if (c.domain)
            EXPECT_EQ(domain, QString::fromUtf8(c.domain)) << c.host;
        else
            EXPECT_TRUE(domain.isNull()) << c.host << " gave " << domain.toStdString();
    }
}

TEST(DomainModelTest, WalksTheRuleTree) {
    const DomainModel model(rules);
    expectDomains(model, {
                             {"shop.example.co.uk", "example.co.uk"},
                             {"example.com", "example.com"},
                             {"Shop.Example.COM", "example.com"},
                             {"co.uk", "co.uk"},
                             {"com", "com"},
                             {"a.b.c.zz", "b.c.zz"}, // the wildcard matches "c"
                             {"open.zz", "open.zz"}, // exception
                             {"x.open.zz", "open.zz"},
                             {"x.b.c", "x.b.c"},               // no rule ends at b.c, but the node is there
                             {"foo.internal", "foo.internal"}, // an unknown top level is a suffix
                             {"a.foo.internal", "foo.internal"},
                             {"localhost", "localhost"},
                             {"example.com.", "example.com"},
                             {"example..com", "example.com"},
                             {"...", nullptr},
                             {"", nullptr},
                             {"192.168.0.1", "192.168.0.1"},
                             {"999.1.1.1", "999.1.1.1"},
                             {"1.2.3.4.5", "4.5"},
                         });
}

TEST(DomainModelTest, RecognisesWholeDottedQuadsOnly) {
    const DomainModel model(rules);
    EXPECT_TRUE(model.isIPAddress(QStringLiteral("10.0.0.1")));
    EXPECT_FALSE(model.isIPAddress(QStringLiteral("1.2.3.4.5")));
    EXPECT_FALSE(model.isIPAddress(QStringLiteral("1111.2.3.4")));
    EXPECT_FALSE(model.isIPAddress(QStringLiteral("a1.2.3.4")));
    EXPECT_FALSE(model.isIPAddress(QStringLiteral("1.2.3")));
}

TEST(DomainModelTest, EmptyListYieldsTheLastTwoLabels) {
    const DomainModel model{QString()};
    expectDomains(model, {{"shop.example.com", "example.com"}, {"10.1.1.1", "10.1.1.1"}});
}

TEST(DomainModelTest, ShippedPublicSuffixList) {
    const DomainModel &model = DomainModel::instance();
    // These rows depend on the content of the shipped list, so an update of it can change them.
    // "user.github.io" stays whole because github.io is itself a suffix there.
    expectDomains(model, {
                             {"www.bbc.co.uk", "bbc.co.uk"},
                             {"a.b.example.com.au", "example.com.au"},
                             {"user.github.io", "user.github.io"},
                             {"shop.example.kawasaki.jp", "shop.example.kawasaki.jp"}, // *.kawasaki.jp
                             {"city.kawasaki.jp", "city.kawasaki.jp"},                 // !city.kawasaki.jp
                             {"www.city.kawasaki.jp", "city.kawasaki.jp"},
                             {"mail.google.com", "google.com"},
                             {"intranet.local", "intranet.local"},
                             {"www.forum-a.example", "forum-a.example"},
                         });
}

TEST(DomainModelTest, KstoolPrintsHostAndDomain) {
    const struct {
        const char *text;
        const char *output;
    } cases[] = {
        {"https://www.shop.example.co.uk:8080/basket?id=1", "host=shop.example.co.uk\ndomain=example.co.uk\n"},
        {"10.0.0.2:8080/admin", "host=10.0.0.2\ndomain=10.0.0.2\n"},
        {"localhost:8080", "host=\ndomain=\n"},
    };
    for (const auto &c : cases) {
        const ProcessResult result = runKstool({QStringLiteral("url"), QString::fromUtf8(c.text)});
        // Finding no host is not an error: "localhost:8080" prints empty values and still exits
        // with 0. Only the missing argument below gives 1.
        EXPECT_EQ(result.exitCode, 0) << c.text;
        EXPECT_EQ(result.out, QByteArray(c.output)) << c.text;
    }
    EXPECT_EQ(runKstool({QStringLiteral("url")}).exitCode, 1);
}

} // namespace
