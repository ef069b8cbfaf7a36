/*
 * Tests how SEHandler passes messages between the extension and a page, with a fake host that
 * records what is dispatched and supplies the active page. A request gets a messageId and an entry
 * among the pending replies; messageReceived() with that id finds the entry, runs its handler and
 * removes it. Tests wait for the recorded message before they answer it. The handler is one
 * instance for the process, so the fixture attaches its host before each test and detaches it
 * afterwards.
 */
#include "FakeExtensionHost.h"
#include "extension/SEHandler.h"
#include "platform/Clock.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {
using Json = SEHandler::Json;

class ExtensionHandlerTest : public testing::Test {
protected:
    void SetUp() override { SEHandler::instance().setHost(&m_host); }
    // The handler outlives the fixture, so a pointer to m_host left behind would dangle.
    void TearDown() override { SEHandler::instance().setHost(nullptr); }

    FakeExtensionHost m_host;
    SEHandler &m_handler = SEHandler::instance();
};

TEST_F(ExtensionHandlerTest, AReplyReachesItsHandlerOnceAndStrayRepliesChangeNothing) {
    const qsizetype before = m_handler.pendingCount();
    int answers = 0;
    QString document;
    m_handler.getDocument({}, [&](const SEScriptResponse &reply) {
        ++answers;
        document = reply.stringWithName("mDocument").value_or(QString());
    });
    ASSERT_TRUE(waitUntil([&] { return m_host.m_dispatched.size() == 1; }));
    const Json id = m_host.m_dispatched[0].message["messageId"];
    EXPECT_EQ(m_host.m_dispatched[0].message, Json({{"messageId", id}})) << "an absent request carries only the id";
    EXPECT_EQ(m_handler.pendingCount(), before + 1);

    // Neither an unknown id nor a message of another name without an id may reach the handler or
    // use up its entry.
    m_handler.messageReceived(QStringLiteral("response"), m_host.m_activePage.value(),
                              Json({{"messageId", id.get<qint64>() + 1}}));
    m_handler.messageReceived(QStringLiteral("whatever"), m_host.m_activePage.value(), Json({{"mDocument", "x"}}));
    EXPECT_EQ(answers, 0);
    const Json reply = {{"messageId", id}, {"mDocument", "doc"}};
    m_handler.messageReceived(QStringLiteral("response"), m_host.m_activePage.value(), reply);
    // The first reply removed the entry, so its repeat finds nothing: one answer, and the count is
    // back where it began.
    m_handler.messageReceived(QStringLiteral("response"), m_host.m_activePage.value(), reply);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(document, QStringLiteral("doc"));
    EXPECT_EQ(m_handler.pendingCount(), before);
}

TEST_F(ExtensionHandlerTest, AReplyDuringTheDispatchItselfFindsItsHandler) {
    // The host answers inside the dispatch call, so the entry has to be registered before
    // dispatching; registered afterwards, the reply would find nothing and loginForm would stay
    // false.
    m_host.m_replyAtOnce = true;
    m_host.m_replies[QStringLiteral("find_forms")] = Json({{"loginForm", true}});
    bool loginForm = false;
    m_handler.findForms(Json({{"href", "https://www.example.org/"}}), {},
                        [&](const SEScriptResponse &reply) { loginForm = reply.boolWithName("loginForm"); });
    EXPECT_TRUE(waitUntil([&] { return loginForm; }));
}

TEST_F(ExtensionHandlerTest, APageWithoutAddressIsNotDeliveredAndLeavesNoEntry) {
    m_host.m_activePage = FakeExtensionHost::page(QString());
    const qsizetype before = m_handler.pendingCount();
    // An optional, so that a callback that never ran differs from one that reported false.
    std::optional<bool> delivered;
    bool answered = false;
    m_handler.getDocument([&](bool d) { delivered = d; }, [&](const SEScriptResponse &) { answered = true; });
    ASSERT_TRUE(waitUntil([&] { return delivered.has_value(); }));
    EXPECT_FALSE(*delivered);
    EXPECT_FALSE(answered);
    EXPECT_TRUE(m_host.m_dispatched.isEmpty());
    EXPECT_EQ(m_handler.pendingCount(), before);
}

TEST_F(ExtensionHandlerTest, WithoutActivePageNothingIsSentAndNoHandlerRuns) {
    m_host.m_activePage.reset();
    bool called = false;
    m_handler.getDocument([&](bool) { called = true; }, [&](const SEScriptResponse &) { called = true; });
    // In contrast to a page without address, even the delivery callback stays silent, so there is
    // nothing to wait for and the loop just runs for a while.
    spinEventLoop(20);
    EXPECT_FALSE(called);
    EXPECT_TRUE(m_host.m_dispatched.isEmpty());
}

TEST_F(ExtensionHandlerTest, FillingAndPastingGoOnlyToThePageOfTheChosenHost) {
    m_handler.autofill(Json({{"account", Json::object()}}), QStringLiteral("other.example.com"));
    m_handler.pasteAccount(Json({{"login", "a"}}), QStringLiteral("other.example.com"));
    spinEventLoop(20);
    EXPECT_TRUE(m_host.m_dispatched.isEmpty()) << "the page moved to another host meanwhile";

    m_handler.pasteAccount(Json({{"login", "a"}}), QStringLiteral("www.example.org"));
    ASSERT_TRUE(waitUntil([&] { return m_host.m_dispatched.size() == 1; }));
    EXPECT_EQ(m_host.m_dispatched[0].name, QStringLiteral("paste"));
    EXPECT_EQ(m_host.m_dispatched[0].page.documentId, QStringLiteral("doc-1")) << "pinned to the document asked about";
}

TEST_F(ExtensionHandlerTest, ShowMessageSendsNothingWithoutText) {
    m_handler.showMessage(std::nullopt);
    m_handler.showMessage(QStringLiteral("Locked"));
    ASSERT_TRUE(waitUntil([&] { return !m_host.m_dispatched.isEmpty(); }));
    spinEventLoop(20);
    ASSERT_EQ(m_host.m_dispatched.size(), 1);
    EXPECT_EQ(m_host.m_dispatched[0].message["message"], "Locked");
}

TEST(ExtensionScriptResponse, ReadsFieldsOnlyWithTheirOwnType) {
    // The number 1 counts as true, but the string "true" does not, and a missing field reads as
    // false. For strings and arrays a field of the wrong type gives an empty optional.
    const SEScriptResponse reply(Json({{"b", true}, {"n", 1}, {"s", "text"}, {"a", Json::array()}, {"x", "true"}}));
    EXPECT_TRUE(reply.boolWithName("b"));
    EXPECT_TRUE(reply.boolWithName("n"));
    EXPECT_FALSE(reply.boolWithName("x"));
    EXPECT_FALSE(reply.boolWithName("missing"));
    EXPECT_EQ(reply.stringWithName("s"), QStringLiteral("text"));
    EXPECT_FALSE(reply.stringWithName("b"));
    EXPECT_TRUE(reply.arrayWithName("a"));
    EXPECT_FALSE(reply.arrayWithName("s"));
}
} // namespace

namespace {
TEST_F(ExtensionHandlerTest, TheLoginOfAnIdentifierStepCompletesThePasswordStepOfItsHostOnce) {
    Clock::setManual(1'700'000'000'000);
    // nullptr leaves the login absent, while "" sets it to an empty text; both occur below, as the
    // two kinds of submission without a usable login.
    const auto submitted = [](const char *login) {
        AFAccount account;
        if (login)
            account.setLogin(QString::fromLatin1(login));
        account.setPassword(QStringLiteral("pw"));
        return account;
    };
    const SEPage page = m_host.m_activePage.value();
    m_handler.messageReceived(QStringLiteral("login_step"), page, Json({{"login", "ann"}, {"url", "id.example"}}));
    EXPECT_EQ(m_handler.completedSubmission(submitted(nullptr), QStringLiteral("other.example")).login(), std::nullopt)
        << "another host never gets it";
    EXPECT_EQ(m_handler.completedSubmission(submitted(nullptr), QStringLiteral("id.example")).login(),
              QStringLiteral("ann"));
    EXPECT_EQ(m_handler.completedSubmission(submitted(nullptr), QStringLiteral("id.example")).login(), std::nullopt)
        << "a second sign-in is another person's until it says so";

    m_handler.rememberLoginStep(QStringLiteral("id.example"), QStringLiteral("ann"));
    EXPECT_EQ(m_handler.completedSubmission(submitted("bob"), QStringLiteral("id.example")).login(),
              QStringLiteral("bob"))
        << "a login the page shows wins";
    m_handler.rememberLoginStep(QStringLiteral("id.example"), QStringLiteral("ann"));
    // One millisecond past the lifetime, so the remembered login is no longer used and the empty
    // login stays as submitted.
    Clock::advance(SEHandler::loginStepLifetimeMs + 1);
    EXPECT_EQ(m_handler.completedSubmission(submitted(""), QStringLiteral("id.example")).login(), QString());
    // The clock is shared by the process, so later tests need real time back.
    Clock::setReal();
}
} // namespace
