/*
 * Exercises the popup controller and its screens as widgets, with a local server answering their
 * requests. A test pushes a screen by name, finds its controls by object name, types or clicks,
 * and then checks what reached the server and what the screen shows. The controller is a single
 * shared instance, so its stack is reset before each test and the popup closed afterwards. Checks
 * that something does not happen spin the event loop for a while first.
 */
#include "FakeExtensionHost.h"
#include "autofill/AutofillConstants.h"
#include "extension/ExtensionConstants.h"
#include "extension/SEClient.h"
#include "extension/SEHandler.h"
#include "extension/SEPopupModel.h"
#include "extension/ui/SEErrorLayout.h"
#include "extension/ui/SEFastUnlockLayout.h"
#include "extension/ui/SEPasswordLayout.h"
#include "extension/ui/SEPopupViewController.h"
#include "platform/Strings.h"
#include "support/FakeAutofillServer.h"
#include "support/TestEnvironment.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {
class ExtensionScreensTest : public testing::Test {
protected:
    // The server belongs to the test, so its port differs from one test to the next and must be
    // handed to the client each time.
    void SetUp() override {
        SEClient::instance().setPort(m_server.port());
        SEClient::instance().setToken(std::nullopt);
        SEHandler::instance().setHost(&m_host);
        SEPopupModel::instance().setPopup(&m_popup);
        m_popup.resetLayoutStack();
        m_popup.show();
    }
    void TearDown() override {
        m_popup.close();
        SEPopupModel::instance().setPopup(nullptr);
        SEHandler::instance().setHost(nullptr);
    }
    // Searches the screen that is current at the time of the call, so the same name can yield
    // another widget after a push. The result is null unless both the object name and the type
    // match.
    template <typename T> T *child(const char *name) const {
        return m_popup.currentLayout()->findChild<T *>(QString::fromLatin1(name));
    }

    FakeAutofillServer m_server;
    FakeExtensionHost m_host;
    SEPopupViewController &m_popup = SEPopupViewController::instance();
};

TEST_F(ExtensionScreensTest, PasswordScreenSendsOnlyATypedPasswordAndShowsAWrongOne) {
    m_popup.pushLayout(LayoutName::password, {});
    auto *screen = qobject_cast<SEPasswordLayout *>(m_popup.currentLayout());
    ASSERT_TRUE(screen);
    child<QPushButton>("okButton")->click();
    // Gives a request sent by mistake time to arrive; without the pause the empty log would prove
    // nothing.
    spinEventLoop(50);
    EXPECT_TRUE(m_server.received().isEmpty());
    EXPECT_TRUE(screen->isLayoutEnabled());

    child<QLineEdit>("secureField")->setText(QStringLiteral("wrong"));
    child<QPushButton>("okButton")->click();
    // The screen locks within the click itself, so a second click cannot send again, and it is
    // unlocked once the answer is in.
    EXPECT_FALSE(screen->isLayoutEnabled());
    ASSERT_TRUE(waitUntil([&] { return screen->isErrorShown(); }));
    EXPECT_TRUE(screen->isLayoutEnabled());
    EXPECT_EQ(screen->password(), QStringLiteral("wrong")) << "the typed password is kept";

    // Shown again in the run, it starts empty.
    m_popup.pushLayout(LayoutName::password, {});
    EXPECT_TRUE(screen->password().isEmpty());
    EXPECT_TRUE(child<QLineEdit>("secureField")->text().isEmpty());
}

// Three characters send nothing, the fourth sends at once. The second identical call stands for a
// repeated change signal and must not produce another request.
TEST_F(ExtensionScreensTest, FastUnlockSendsOnceAtTheFourthCharacter) {
    // The server expects "abcd", so "abcx" is a complete but wrong attempt.
    m_server.m_fastUnlockSymbols = QStringLiteral("abcd");
    m_popup.pushLayout(LayoutName::fastUnlock, {{QStringLiteral("mode"), 2}});
    auto *screen = qobject_cast<SEFastUnlockLayout *>(m_popup.currentLayout());
    ASSERT_TRUE(screen);
    EXPECT_EQ(child<QLabel>("promptField")->text(), Strings::localized(QStringLiteral("last_4_symbols_prompt")));
    screen->setFastUnlock(QStringLiteral("abc"));
    spinEventLoop(50);
    EXPECT_TRUE(m_server.received().isEmpty());
    screen->setFastUnlock(QStringLiteral("abcx"));
    screen->setFastUnlock(QStringLiteral("abcx"));
    EXPECT_FALSE(child<QLineEdit>("secureField")->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return m_server.receivedTypes().contains(QStringLiteral("fast_unlock")); }));
    // Waits on after the first request has arrived, so that a duplicate would still be counted.
    spinEventLoop(50);
    EXPECT_EQ(m_server.receivedTypes().count(QStringLiteral("fast_unlock")), 1);
    // A wrong attempt leads to the password screen.
    ASSERT_TRUE(waitUntil([&] { return m_popup.peekLayout() == LayoutName::password; }));
}

TEST_F(ExtensionScreensTest, ErrorScreenShowsTheReportButtonOnlyWhenAsked) {
    m_popup.pushLayout(LayoutName::error,
                       {{QStringLiteral("error"), QStringLiteral("Broken")}, {QStringLiteral("reportProblem"), true}});
    auto *screen = qobject_cast<SEErrorLayout *>(m_popup.currentLayout());
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->isReportProblemShown());
    EXPECT_EQ(child<QLabel>("errorField")->text(), QStringLiteral("Broken"));
    m_popup.pushLayout(LayoutName::error, {{QStringLiteral("reportProblem"), false}});
    // Read through the pointer from the first push: the second push must reconfigure that same
    // screen and hide the button again.
    EXPECT_FALSE(screen->isReportProblemShown());
    m_popup.popLayout({});
    EXPECT_EQ(m_popup.currentLayout(), screen) << "one cached screen for both entries";
    child<QPushButton>("closeButton")->click();
    EXPECT_FALSE(m_popup.isVisible());
}

TEST_F(ExtensionScreensTest, UnlockScreensLeaveTheStackButStayVisibleUntilTheNextPush) {
    m_popup.pushLayout(LayoutName::idle, {});
    m_popup.pushLayout(LayoutName::password, {});
    m_popup.popAuthorizationLayout();
    // The stack is empty, yet the password screen is still the current widget, so the popup does
    // not go blank while the run continues.
    EXPECT_TRUE(m_popup.layoutNames().isEmpty());
    EXPECT_TRUE(qobject_cast<SEPasswordLayout *>(m_popup.currentLayout()));
    m_popup.pushLayout(LayoutName::error, {});
    // The error screen is now the sole entry. Going back is refused, and popping it throws rather
    // than leaving the popup without a screen.
    EXPECT_FALSE(m_popup.canGoBack());
    EXPECT_THROW(m_popup.popLayout({}), SELayoutStack::Error);
    EXPECT_THROW(SELayoutStack().push(QStringLiteral("NoSuchLayout")), SELayoutStack::Error);
}

// The page address contains "&" and "#". Left unescaped, "y=2" would become a query item of its
// own and "#top" the fragment of the report address, so the value would come back cut short.
TEST_F(ExtensionScreensTest, ProblemReportCarriesThePageAddressAsOneQueryValue) {
    const QUrl url = SELayoutViewController::problemReportUrl(QStringLiteral("https://support.example/report"),
                                                              QStringLiteral("https://a.example/p?x=1&y=2#top"),
                                                              QStringLiteral("2.0"));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded),
              QStringLiteral("https://a.example/p?x=1&y=2#top"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("version")), QStringLiteral("2.0"));
    EXPECT_FALSE(url.hasFragment());
}

TEST_F(ExtensionScreensTest, AToastIsFadedOnlyByItsOwnTimer) {
    m_popup.pushLayout(LayoutName::error, {});
    SELayoutViewController *screen = m_popup.currentLayout();
    // The cast is unchecked, so the toast must already carry an opacity effect when this is
    // called.
    auto opacity = [&] { return static_cast<QGraphicsOpacityEffect *>(screen->toast()->graphicsEffect())->opacity(); };
    screen->showToast(Qt::blue, QStringLiteral("one"), 1);
    spinEventLoop(600);
    screen->showToast(Qt::blue, QStringLiteral("two"), 1);
    // The second toast appears at about 600 ms and is checked at about 1300 ms. By then the first
    // one's second has run out, while the second one still has some 300 ms left, so any fading
    // seen here would come from the wrong timer.
    spinEventLoop(700);
    EXPECT_EQ(opacity(), 1.0) << "the first toast's timer left the second alone";
    EXPECT_TRUE(waitUntil([&] { return opacity() == 0.0; }, 3000));
}
} // namespace
