#include "FakeExtensionHost.h"
#include "extension/SEHandler.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {
using Json = SEHandler::Json;

class ExtensionHandlerTest : public testing::Test {
protected:
    void SetUp() override { SEHandler::instance().setHost(&host); }
    void TearDown() override { SEHandler::instance().setHost(nullptr); }

    FakeExtensionHost host;
    SEHandler &handler = SEHandler::instance();
};

TEST_F(ExtensionHandlerTest, AReplyReachesItsHandlerOnceAndStrayRepliesChangeNothing) {
    const qsizetype before = handler.pendingCount();
    int answers = 0;
    QString document;
    handler.getDocument({}, [&](const SEScriptResponse &reply) {
        ++answers;
        document = reply.stringWithName("mDocument").value_or(QString());
    });
    ASSERT_TRUE(waitUntil([&] { return host.dispatched.size() == 1; }));
    const Json id = host.dispatched[0].message["messageId"];
    EXPECT_EQ(host.dispatched[0].message, Json({{"messageId", id}})) << "an absent request carries only the id";
    EXPECT_EQ(handler.pendingCount(), before + 1);

    handler.messageReceived(QStringLiteral("response"), host.activePage.value(),
                            Json({{"messageId", id.get<qint64>() + 1}}));
    handler.messageReceived(QStringLiteral("whatever"), host.activePage.value(), Json({{"mDocument", "x"}}));
    EXPECT_EQ(answers, 0);
    const Json reply = {{"messageId", id}, {"mDocument", "doc"}};
    handler.messageReceived(QStringLiteral("response"), host.activePage.value(), reply);
    handler.messageReceived(QStringLiteral("response"), host.activePage.value(), reply);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(document, QStringLiteral("doc"));
    EXPECT_EQ(handler.pendingCount(), before);
}

TEST_F(ExtensionHandlerTest, AReplyDuringTheDispatchItselfFindsItsHandler) {
    host.replyAtOnce = true;
    host.replies[QStringLiteral("find_forms")] = Json({{"loginForm", true}});
    bool loginForm = false;
    handler.findForms(Json({{"href", "https://www.example.org/"}}), {},
                      [&](const SEScriptResponse &reply) { loginForm = reply.boolWithName("loginForm"); });
    EXPECT_TRUE(waitUntil([&] { return loginForm; }));
}

TEST_F(ExtensionHandlerTest, APageWithoutAddressIsNotDeliveredAndLeavesNoEntry) {
    host.activePage = FakeExtensionHost::page(QString());
    const qsizetype before = handler.pendingCount();
    std::optional<bool> delivered;
    bool answered = false;
    handler.getDocument([&](bool d) { delivered = d; }, [&](const SEScriptResponse &) { answered = true; });
    ASSERT_TRUE(waitUntil([&] { return delivered.has_value(); }));
    EXPECT_FALSE(*delivered);
    EXPECT_FALSE(answered);
    EXPECT_TRUE(host.dispatched.isEmpty());
    EXPECT_EQ(handler.pendingCount(), before);
}

TEST_F(ExtensionHandlerTest, WithoutActivePageNothingIsSentAndNoHandlerRuns) {
    host.activePage.reset();
    bool called = false;
    handler.getDocument([&](bool) { called = true; }, [&](const SEScriptResponse &) { called = true; });
    spinEventLoop(20);
    EXPECT_FALSE(called);
    EXPECT_TRUE(host.dispatched.isEmpty());
}

TEST_F(ExtensionHandlerTest, FillingAndPastingGoOnlyToThePageOfTheChosenHost) {
    handler.autofill(Json({{"account", Json::object()}}), QStringLiteral("other.example.com"));
    handler.pasteAccount(Json({{"login", "a"}}), QStringLiteral("other.example.com"));
    spinEventLoop(20);
    EXPECT_TRUE(host.dispatched.isEmpty()) << "the page moved to another host meanwhile";

    handler.pasteAccount(Json({{"login", "a"}}), QStringLiteral("www.example.org"));
    ASSERT_TRUE(waitUntil([&] { return host.dispatched.size() == 1; }));
    EXPECT_EQ(host.dispatched[0].name, QStringLiteral("paste"));
    EXPECT_EQ(host.dispatched[0].page.documentId, QStringLiteral("doc-1")) << "pinned to the document asked about";
}

TEST_F(ExtensionHandlerTest, ShowMessageSendsNothingWithoutText) {
    handler.showMessage(std::nullopt);
    handler.showMessage(QStringLiteral("Locked"));
    ASSERT_TRUE(waitUntil([&] { return !host.dispatched.isEmpty(); }));
    spinEventLoop(20);
    ASSERT_EQ(host.dispatched.size(), 1);
    EXPECT_EQ(host.dispatched[0].message["message"], "Locked");
}

TEST(ExtensionScriptResponse, ReadsFieldsOnlyWithTheirOwnType) {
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
