/*
 * Tests two audits over the cards of a database: passwords known from breaches, and passwords
 * shared between different sites. CompromisedPasswordsModel asks a range service, played here by
 * FakeHttpServer, posts progress and one closing update, and keeps its result as a record in the
 * database. SamePasswordsModel regroups passwords after a transaction and posts a simulated update
 * on the database's Model when the groups changed. Both work asynchronously, so tests save cards,
 * wait for the run to end and then look at the answers, the recorded updates and the stored
 * record.
 */
#include "platform/Crypto.h"
#include "platform/Reachability.h"
#include "platform/UserDefaults.h"
#include "storage/CompromisedPasswordsModel.h"
#include "storage/SamePasswordsModel.h"
#include "support/FakeHttpServer.h"
#include "support/ManagerFixture.h"
#include "tools/ToolsConstants.h"
#include <QVariantMap>

using namespace ToolsConstants;

namespace {
// The one password the fake service reports as breached in most tests here. Other cards vary it or
// use different ones.
const QString breached = QStringLiteral("hunter2");

QString sha1Hex(const QString &password) {
    // The digest is taken over the UTF-8 bytes, and toHex writes lower case. Callers that build a
    // service answer raise it to upper case themselves.
    return QString::fromLatin1(Crypto::sha1(password.toUtf8()).toHex());
}

// A null password leaves the password field out altogether, so a card without one can be built.
// Each website gets a field of its own, which lets one card belong to several sites.
XCardPtr webCard(const QString &title, const QString &password, const QStringList &websites) {
    XCardBuilder builder;
    builder.setTitle(title);
    if (!password.isNull())
        builder.addFieldWithName(QStringLiteral("Password"), password, QStringLiteral("password"),
                                 QStringLiteral("current-password"));
    for (const QString &website : websites)
        builder.addFieldWithName(QStringLiteral("Website"), website, QStringLiteral("url"), QStringLiteral("url"));
    return builder.build();
}

// Collects the updates a model posts.
struct Recorder {
    QList<Update> m_updates;
    // Compares names alone, so updates that differ in the object they carry are counted together.
    int count(const QString &name) const {
        return int(std::count_if(m_updates.begin(), m_updates.end(), [&](const Update &u) { return u.name == name; }));
    }
};
} // namespace

// Shared ground for both audits: a main database, a network that counts as reachable, and a way to
// save cards in one go.
class PasswordAuditTest : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        // Fixes the answer so that the tests do not depend on the network of the machine. It is
        // global state, which is why TearDown must take the override away again.
        Reachability::setOverride(true);
        m_main = createMain();
    }
    void TearDown() override {
        Reachability::setOverride(std::nullopt);
        ManagerTest::TearDown();
    }
    // Saves all cards in one transaction and returns their ids in the order given, so ids[i]
    // belongs to the i-th card of the call.
    QList<qint32> save(const QList<XCardPtr> &cards) {
        QList<qint32> ids;
        m_main->model()->executeTransaction([&](Model &m) {
            for (const XCardPtr &card : cards)
                ids.append(m.saveCard(card));
            return true;
        });
        return ids;
    }
    std::shared_ptr<DatabaseModel> m_main;
};

class CompromisedPasswordsTest : public PasswordAuditTest {
protected:
    void SetUp() override {
        PasswordAuditTest::SetUp();
        // The range service knows one password, and answers in upper case as the real one does.
        m_server.setHandler([](const FakeHttpServer::Request &request) {
            const QString digest = sha1Hex(breached).toUpper();
            // The range is named by the first five digits of the digest. Only the remaining 35 go
            // into the answer, followed by a count, and a client has to match that remainder
            // itself.
            if (request.target.toUpper() == "/RANGE/" + digest.left(5).toLatin1())
                return FakeHttpServer::Response{
                    200, {}, "0018A45C4D1DEF81644B54AB7F969B88D65:1\r\n" + digest.mid(5).toLatin1() + ":17\r\n"};
            // Other ranges also answer 200 with a line in them, so a model that took any non-empty
            // answer for a hit would fail the tests.
            return FakeHttpServer::Response{200, {}, "0018A45C4D1DEF81644B54AB7F969B88D65:1\r\n"};
        });
        m_defaults.setObject(breachRangeServiceUrlKey, m_server.baseUrl().toString());
        m_defaults.setObject(breachRangeServiceApiKeyKey, QStringLiteral("0123456789abcdef0123456789abcdef"));
        // The model works on m_defaults itself, so a test can still change the service address
        // after this point and before a check.
        m_model = CompromisedPasswordsModel::create(m_defaults);
        m_model->addObserver(m_recorder, [](Recorder &r, const Update &u) { r.m_updates.append(u); });
    }
    // Returns once any of the three closing updates is in the recorder, so the caller has to check
    // which one came. An update left from an earlier run would end the wait at once, so clear the
    // recorder before calling this a second time.
    void checkAndWait() {
        m_model->checkPasswords();
        ASSERT_TRUE(waitUntil([&] {
            return m_recorder->count(checkPasswordsCompletedUpdate) + m_recorder->count(checkPasswordsCanceledUpdate) +
                       m_recorder->count(checkPasswordsFailedUpdate) >
                   0;
        }));
        // Leaves time for a stray second update to arrive, so that the exact counts in the tests
        // mean something.
        spinEventLoop(20);
    }
    // Keep this above m_defaults, whose initialiser asks it for a path; members are built in the
    // order they are declared. For the same reason m_model, declared after the settings and the
    // server, is destroyed before them.
    QTemporaryDir m_settingsDir;
    UserDefaults m_defaults{m_settingsDir.filePath(QStringLiteral("settings.conf"))};
    FakeHttpServer m_server;
    std::shared_ptr<CompromisedPasswordsModel> m_model;
    std::shared_ptr<Recorder> m_recorder = std::make_shared<Recorder>();
};

TEST_F(CompromisedPasswordsTest, FindsKnownPasswordSendingOnlyThePrefixAndStoresRecord999) {
    // Five cards hold three distinct passwords: A and B share one, C differs from it in case, D
    // has letters outside ASCII and E has no password.
    const auto ids = save({webCard(QStringLiteral("A"), breached, {}), webCard(QStringLiteral("B"), breached, {}),
                           webCard(QStringLiteral("C"), QStringLiteral("Hunter2"), {}),
                           webCard(QStringLiteral("D"), QStringLiteral("pässwörd unknown"), {}),
                           webCard(QStringLiteral("E"), QString(), {})});
    checkAndWait();

    // One query per distinct password, each carrying only five digits of its digest.
    const auto requests = m_server.requests();
    ASSERT_EQ(requests.size(), 3);
    QSet<QByteArray> prefixes;
    for (const auto &request : requests) {
        EXPECT_EQ(request.method, "GET");
        // Seven characters of path and five digits make 12. A longer target would mean that more
        // of the digest left the program.
        EXPECT_EQ(request.target.size(), qsizetype(strlen("/range/") + 5));
        EXPECT_EQ(request.header("user-agent"), "Kestrova Password Manager");
        EXPECT_EQ(request.header("hibp-api-key"), "0123456789abcdef0123456789abcdef");
        prefixes.insert(request.target.mid(7));
    }
    // Matches only if the model hashes the UTF-8 form of the umlauts, as sha1Hex does.
    EXPECT_TRUE(prefixes.contains(sha1Hex(QStringLiteral("pässwörd unknown")).left(5).toLatin1()));
    // Progress follows the distinct passwords, not the five cards.
    EXPECT_EQ(m_recorder->count(checkPasswordsProgressUpdate), 3);

    const auto completed = std::find_if(m_recorder->m_updates.begin(), m_recorder->m_updates.end(),
                                        [](const Update &u) { return u.name == checkPasswordsCompletedUpdate; });
    ASSERT_NE(completed, m_recorder->m_updates.end());
    // The update carries the number of breached passwords, which is 1 although two cards use it.
    EXPECT_EQ(*completed->objectAs<qint64>(), 1);
    EXPECT_FALSE(m_model->isChecking());

    const auto &cards = *m_main->model();
    EXPECT_TRUE(m_model->cardHasCompromisedPassword(*cards.cardWithId(ids[0])));
    EXPECT_TRUE(m_model->cardHasCompromisedPassword(*cards.cardWithId(ids[1])));
    EXPECT_FALSE(m_model->cardHasCompromisedPassword(*cards.cardWithId(ids[2]))); // differs in case only
    EXPECT_FALSE(m_model->cardHasCompromisedPassword(*cards.cardWithId(ids[3])));
    EXPECT_FALSE(m_model->cardHasCompromisedPassword(*cards.cardWithId(ids[4])));

    const XRecordPtr record = cards.recordWithId(compromisedPasswordsRecordId);
    ASSERT_TRUE(record);
    // The record holds a JSON array with each breached password once. The time of the last check
    // is the stamp of this record, so the two cannot drift apart.
    EXPECT_EQ(record->value(), QStringLiteral("[\"hunter2\"]"));
    EXPECT_EQ(m_model->lastCheckTimeValue(), record->timeStamp());
    ASSERT_TRUE(m_model->lastCheckTime());
}

TEST_F(CompromisedPasswordsTest, CancelledCheckKeepsThePreviousListAndStoresNothing) {
    save({webCard(QStringLiteral("A"), breached, {}), webCard(QStringLiteral("B"), QStringLiteral("other"), {})});
    // The last value delays each answer by 200 ms, so the check is still waiting when it is
    // cancelled.
    m_server.setHandler([](const FakeHttpServer::Request &) { return FakeHttpServer::Response{200, {}, "", 200}; });
    m_model->checkPasswords();
    m_model->checkPasswords(); // a second start while one runs does nothing
    ASSERT_TRUE(m_model->isChecking());
    m_model->cancelCheck();
    ASSERT_TRUE(waitUntil([&] { return m_recorder->count(checkPasswordsCanceledUpdate) == 1; }));
    // Longer than the 200 ms delay, so a late answer would arrive within it. It must neither
    // complete the cancelled check nor start the query for the second password.
    spinEventLoop(300);
    EXPECT_EQ(m_recorder->count(checkPasswordsCompletedUpdate), 0);
    // The first query may or may not have left before the cancel, so none or one is right. Two
    // would mean that the check went on.
    EXPECT_LE(m_server.requests().size(), 1);
    EXPECT_FALSE(m_main->model()->recordWithId(compromisedPasswordsRecordId));
    // Zero stands for no check so far, in line with the missing record.
    EXPECT_EQ(m_model->lastCheckTimeValue(), 0);
}

TEST_F(CompromisedPasswordsTest, EmptyDatabaseStoresEmptyListWithoutQueries) {
    checkAndWait();
    EXPECT_TRUE(m_server.requests().isEmpty());
    EXPECT_EQ(m_recorder->count(checkPasswordsProgressUpdate), 0);
    const XRecordPtr record = m_main->model()->recordWithId(compromisedPasswordsRecordId);
    ASSERT_TRUE(record);
    // An empty list differs from no record: it says that a check ran to its end and found nothing.
    EXPECT_EQ(record->value(), QStringLiteral("[]"));
}

TEST_F(CompromisedPasswordsTest, UnreachableInternetFailsAndStoresNothing) {
    save({webCard(QStringLiteral("A"), breached, {})});
    // Set after the cards are saved and before the check, so it overrides the reachable network of
    // SetUp. The run has to fail before it sends anything.
    Reachability::setOverride(false);
    checkAndWait();
    EXPECT_EQ(m_recorder->count(checkPasswordsFailedUpdate), 1);
    EXPECT_FALSE(m_model->isChecking());
    EXPECT_FALSE(m_main->model()->recordWithId(compromisedPasswordsRecordId));
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(CompromisedPasswordsTest, InsecureServiceAddressIsNeverQueried) {
    save({webCard(QStringLiteral("A"), breached, {})});
    // The model already exists, so it must look the address up when the check runs; with the old
    // one the server would see a query. Requests to this host would not show in m_server, so the
    // missing progress updates matter as well.
    m_defaults.setObject(breachRangeServiceUrlKey, QStringLiteral("http://example.com"));
    checkAndWait();
    EXPECT_TRUE(m_server.requests().isEmpty());
    EXPECT_EQ(m_recorder->count(checkPasswordsProgressUpdate), 0);
}

TEST_F(CompromisedPasswordsTest, NewerRecordFromElsewhereReplacesListAndBadRecordIsIgnored) {
    const auto ids = save({webCard(QStringLiteral("A"), QStringLiteral("abc"), {})});
    // Gives the record a later stamp than anything before it. It is written straight into the
    // database, as if it came from another device, without any check being run.
    Clock::advance(1000);
    m_main->model()->executeTransaction([](Model &m) {
        m.saveRecord(
            XRecordBuilder().setValue(QStringLiteral("[\"abc\"]")).setItemId(compromisedPasswordsRecordId).build());
        return true;
    });
    // No list at all and an empty list are different answers, so the test makes sure there is one
    // before reading it.
    ASSERT_TRUE(m_model->passwords());
    EXPECT_EQ(*m_model->passwords(), QStringList{QStringLiteral("abc")});
    EXPECT_TRUE(m_model->cardHasCompromisedPassword(*m_main->model()->cardWithId(ids[0])));

    Clock::advance(1000);
    m_main->model()->executeTransaction([](Model &m) {
        // Valid JSON, but an object where an array is expected. The newer stamp does not help it:
        // the earlier list stays.
        m.saveRecord(
            XRecordBuilder().setValue(QStringLiteral("{\"no\":1}")).setItemId(compromisedPasswordsRecordId).build());
        return true;
    });
    EXPECT_EQ(*m_model->passwords(), QStringList{QStringLiteral("abc")});

    // Forgets the list and the date, which brings the model back to the state of having no result.
    m_model->eraseData();
    EXPECT_FALSE(m_model->passwords());
    EXPECT_EQ(m_model->lastCheckTimeValue(), 0);
}

// The cards are asked again (a simulated update: every label recounted, the list refilled) only
// when the list of compromised passwords changed, not on each open of a database without one.
TEST_F(CompromisedPasswordsTest, OnlyAChangedListMakesTheCardsBeAskedAgain) {
    auto recorder = std::make_shared<Recorder>();
    // Watches the Model of the database, where the simulated update is posted, and not the audit
    // model that m_recorder listens to.
    m_main->model()->addObserver(recorder, [](Recorder &r, const Update &u) { r.m_updates.append(u); });
    save({webCard(QStringLiteral("A"), QStringLiteral("abc"), {})});
    EXPECT_EQ(recorder->count(Storage::UpdateName::simulatedUpdate), 0);
    Clock::advance(1000);
    m_main->model()->executeTransaction([](Model &m) {
        m.saveRecord(
            XRecordBuilder().setValue(QStringLiteral("[\"abc\"]")).setItemId(compromisedPasswordsRecordId).build());
        return true;
    });
    // The list went from none to one password, which counts as a change. The next save adds a card
    // but leaves the record as it is, so the count must stay at 1.
    EXPECT_EQ(recorder->count(Storage::UpdateName::simulatedUpdate), 1);
    save({webCard(QStringLiteral("B"), QStringLiteral("def"), {})});
    EXPECT_EQ(recorder->count(Storage::UpdateName::simulatedUpdate), 1);
}

// An answer other than 200 says nothing about the password: the run fails and keeps the earlier
// list and its date instead of reporting an all-clear.
TEST_F(CompromisedPasswordsTest, ErrorStatusOfTheServiceFailsTheRunAndKeepsTheEarlierResult) {
    save({webCard(QStringLiteral("A"), breached, {}), webCard(QStringLiteral("B"), QStringLiteral("other"), {})});
    // A good first run supplies the list, the date and the record stamp that the failing runs must
    // leave alone.
    checkAndWait();
    ASSERT_EQ(*m_model->passwords(), QStringList{breached});
    const qint64 firstCheck = m_model->lastCheckTimeValue();
    const qint64 firstRecordStamp = m_main->model()->recordWithId(compromisedPasswordsRecordId)->timeStamp();

    for (const int status : {429, 500}) {
        SCOPED_TRACE(status);
        // A record written by the failing run would now get a different stamp, so the comparison
        // with firstRecordStamp can reveal it.
        Clock::advance(1000);
        // Without this the completed update of the run before would satisfy checkAndWait
        // immediately.
        m_recorder->m_updates.clear();
        // The first query answers normally, the second with the error: one password goes unchecked.
        m_server.enqueue({200, {}, "0018A45C4D1DEF81644B54AB7F969B88D65:1\r\n"});
        // The queued answer goes out first and once, then this handler takes over. With two
        // distinct passwords the second query is the one that meets the error status.
        m_server.setHandler([status](const FakeHttpServer::Request &) {
            return FakeHttpServer::Response{status, {}, "Rate limit exceeded"};
        });
        checkAndWait();
        EXPECT_EQ(m_recorder->count(checkPasswordsFailedUpdate), 1);
        EXPECT_EQ(m_recorder->count(checkPasswordsCompletedUpdate), 0);
        EXPECT_FALSE(m_model->isChecking());
        EXPECT_EQ(*m_model->passwords(), QStringList{breached});
        EXPECT_EQ(m_model->lastCheckTimeValue(), firstCheck);
        EXPECT_EQ(m_main->model()->recordWithId(compromisedPasswordsRecordId)->timeStamp(), firstRecordStamp);
    }
}

TEST_F(CompromisedPasswordsTest, ResultGoesIntoTheDatabaseTheCheckStartedOn) {
    save({webCard(QStringLiteral("A"), breached, {})});
    ASSERT_TRUE(manager().createExtraDatabaseWithName(QStringLiteral("Work"), password));
    // Lets the work of creating the second database finish first, so that what follows is the
    // check alone.
    finishAllTasks();
    // Slow answers, so that the user switches databases while the check runs.
    m_server.setHandler([](const FakeHttpServer::Request &request) {
        const QString digest = sha1Hex(breached).toUpper();
        return FakeHttpServer::Response{200, {}, request.target.mid(7) + digest.mid(5).toLatin1() + ":3\r\n", 300};
    });
    m_model->checkPasswords();
    // Switched while the only query is in flight: the run still ends (a switch stops a check only
    // before its next card).
    ASSERT_TRUE(waitUntil([&] { return m_server.requests().size() == 1; }));
    // The answer takes 300 ms and the server has just seen the query, so the switch falls between
    // question and answer.
    ASSERT_TRUE(manager().setCurrentDatabaseModelWithName(QStringLiteral("Work")));
    ASSERT_TRUE(waitUntil([&] { return m_recorder->count(checkPasswordsCompletedUpdate) == 1; }));
    finishAllTasks();

    const XRecordPtr record = m_main->model()->recordWithId(compromisedPasswordsRecordId);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->value(), QStringLiteral("[\"hunter2\"]"));
    const auto work = manager().currentDatabaseModel();
    // Makes sure the switch took place. Otherwise the line below would look into the same database
    // as the lines above.
    ASSERT_NE(work, m_main);
    EXPECT_FALSE(work->model()->recordWithId(compromisedPasswordsRecordId));
    // The list on show is the current database's, which has none.
    EXPECT_FALSE(m_model->passwords());
}

class SamePasswordsTest : public PasswordAuditTest {
protected:
    // Call this after each transaction and before asking m_model, whose groups are worked out
    // apart from the transaction. The short spin afterwards lets the resulting updates arrive.
    void settle() {
        ASSERT_TRUE(waitUntil([&] { return !m_model->isUpdating(); }));
        spinEventLoop(20);
    }
    // Built together with the test object, so before SetUp has created the main database. The
    // model has to pick up that database when it appears.
    std::shared_ptr<SamePasswordsModel> m_model = SamePasswordsModel::create();
};

TEST_F(SamePasswordsTest, GroupsPasswordsByRegistrableDomain) {
    // The position in this list is the index used by card() below. Each password forms one case:
    // one domain with two hosts, two domains, a card without a site, one card with two sites, a
    // difference in case, and unlisted top levels.
    const auto ids = save({
        webCard(QStringLiteral("Mail"), QStringLiteral("same-site"), {QStringLiteral("https://mail.example.com")}),
        webCard(QStringLiteral("Shop"), QStringLiteral("same-site"), {QStringLiteral("https://shop.example.com")}),
        webCard(QStringLiteral("One"), QStringLiteral("shared"), {QStringLiteral("https://one.org")}),
        webCard(QStringLiteral("Two"), QStringLiteral("shared"), {QStringLiteral("https://two.net")}),
        webCard(QStringLiteral("Bare"), QStringLiteral("shared"), {}),
        webCard(QStringLiteral("Both"), QStringLiteral("solo"),
                {QStringLiteral("https://three.org"), QStringLiteral("https://four.org")}),
        webCard(QStringLiteral("Case"), QStringLiteral("Shared"), {QStringLiteral("https://five.org")}),
        // Sites under a top level the suffix list does not know are still two sites.
        webCard(QStringLiteral("Forum A"), QStringLiteral("forum"), {QStringLiteral("https://forum-a.example")}),
        webCard(QStringLiteral("Forum B"), QStringLiteral("forum"), {QStringLiteral("https://forum-b.example/login")}),
        webCard(QStringLiteral("Intranet"), QStringLiteral("intranet"), {QStringLiteral("https://wiki.corp.internal")}),
        webCard(QStringLiteral("Intranet 2"), QStringLiteral("intranet"),
                {QStringLiteral("https://mail.corp.internal")}),
    });
    settle();
    const Model &cards = *m_main->model();
    // Looks the card up anew at each call, so checks after a later transaction see the current
    // state.
    auto card = [&](int i) { return cards.cardWithId(ids[i]); };

    EXPECT_FALSE(m_model->hasSamePassword(*card(0)));
    EXPECT_FALSE(m_model->hasSamePassword(*card(1)));
    // Both hosts belong to example.com, so there is no second site and no list at all rather than
    // an empty one.
    EXPECT_FALSE(m_model->domainsForCard(*card(0)));
    EXPECT_TRUE(m_model->hasSamePassword(*card(2)));
    EXPECT_TRUE(m_model->hasSamePassword(*card(3)));
    // The list names the other sites and leaves out the card's own: one.org is missing for card 2,
    // two.net for card 3.
    EXPECT_EQ(m_model->domainsForCard(*card(2)), QStringList{QStringLiteral("two.net")});
    EXPECT_EQ(m_model->domainsForCard(*card(3)), QStringList{QStringLiteral("one.org")});
    // A card without a site is not flagged itself, yet it can still be told which sites use its
    // password.
    EXPECT_FALSE(m_model->hasSamePassword(*card(4)));
    // Discovery order follows the card list; the set is what matters here.
    auto others = m_model->domainsForCard(*card(4)).value_or(QStringList());
    others.sort();
    EXPECT_EQ(others, (QStringList{QStringLiteral("one.org"), QStringLiteral("two.net")}));
    // Two sites within a single card are one account reachable at two places, not a shared
    // password.
    EXPECT_FALSE(m_model->hasSamePassword(*card(5)));
    EXPECT_FALSE(m_model->hasSamePassword(*card(6)));
    EXPECT_TRUE(m_model->hasSamePassword(*card(7)));
    EXPECT_TRUE(m_model->hasSamePassword(*card(8)));
    EXPECT_EQ(m_model->domainsForCard(*card(7)), QStringList{QStringLiteral("forum-b.example")});
    EXPECT_FALSE(m_model->hasSamePassword(*card(9))); // one site, two hosts
    EXPECT_FALSE(m_model->hasSamePassword(*card(10)));

    // A deleted card no longer counts.
    m_main->model()->executeTransaction([&](Model &m) { return m.deleteCardWithId(ids[3]); });
    settle();
    // With card 3 gone, "shared" is left with one.org and the card without a site, so a second
    // site is missing.
    EXPECT_FALSE(m_model->hasSamePassword(*card(2)));
}

TEST_F(SamePasswordsTest, UnchangedPasswordsPostNoSimulatedUpdate) {
    const auto ids =
        save({webCard(QStringLiteral("One"), QStringLiteral("shared"), {QStringLiteral("https://one.org")}),
              webCard(QStringLiteral("Two"), QStringLiteral("shared"), {QStringLiteral("https://two.net")})});
    settle();
    // Attached after settle, so the simulated update for the first grouping is not counted.
    auto recorder = std::make_shared<Recorder>();
    m_main->model()->addObserver(recorder, [](Recorder &r, const Update &u) { r.m_updates.append(u); });
    // A star changes the card and causes a transaction update, but passwords and sites stay the
    // same. The regrouping ends with an equal map and must stay silent.
    m_main->model()->executeTransaction([&](Model &m) { return m.setCardWithIdHasStar(ids[0], true); });
    settle();
    EXPECT_EQ(recorder->count(Storage::UpdateName::simulatedUpdate), 0);
    // Removing one of the two sites dissolves the group, and that change is announced exactly
    // once.
    m_main->model()->executeTransaction([&](Model &m) { return m.deleteCardWithId(ids[1]); });
    settle();
    EXPECT_EQ(recorder->count(Storage::UpdateName::simulatedUpdate), 1);
}

TEST(SamePasswordsMapTest, EqualityIgnoresDomainOrder) {
    using Map = SamePasswordsModel::PasswordMap;
    // Maps a password to the domains that use it. Domains are collected in card order, so the same
    // set in another order has to count as equal, while a missing domain or a different password
    // does not.
    const Map a{{QStringLiteral("p"), {QStringLiteral("x.com"), QStringLiteral("y.com")}}};
    EXPECT_TRUE(SamePasswordsModel::isDictionaryEqualTo(
        a, Map{{QStringLiteral("p"), {QStringLiteral("y.com"), QStringLiteral("x.com")}}}));
    EXPECT_FALSE(SamePasswordsModel::isDictionaryEqualTo(a, Map{{QStringLiteral("p"), {QStringLiteral("x.com")}}}));
    EXPECT_FALSE(SamePasswordsModel::isDictionaryEqualTo(
        a, Map{{QStringLiteral("q"), {QStringLiteral("x.com"), QStringLiteral("y.com")}}}));
}
