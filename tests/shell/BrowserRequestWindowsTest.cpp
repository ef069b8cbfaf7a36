#include "autofill/AutofillServerFixture.h"

#include "RecordingShellPort.h"
#include "autofill/ui/AuthorizationWindowController.h"
#include "autofill/ui/AutofillWindows.h"
#include "autofill/ui/SavePasswordWindowController.h"
#include "platform/Clock.h"
#include "shell/AuthorizationState.h"
#include "shell/LockedState.h"
#include "shell/SavePasswordState.h"
#include "shell/UnlockedState.h"
#include "shell/WindowModel.h"
#include "shell/ui/BrowserRequestWindowController.h"

#include <QPointer>

namespace {

using Json = AutofillTestClient::Json;

// The autofill request windows as the application raises them: through the window model's topmost
// states, over a port that records what the model does to the other windows.
class BrowserRequestWindowsTest : public AutofillServerTest {
protected:
    void SetUp() override {
        AutofillServerTest::SetUp();
        m_main = createMain();
        AutofillWindows::install(service(), BrowserRequestWindowController::presenter(m_model));
        m_model.unlock();
        m_port->take();
    }
    void TearDown() override {
        if (QWidget *window = AutofillWindows::currentWindow())
            window->close();
        spinEventLoop(5);
        AutofillServerTest::TearDown();
    }

    template <class State> bool stateIs() const { return dynamic_cast<State *>(m_model.state().get()) != nullptr; }

    // Back in a state after the half-second exit delay (the fixture's clock is manual).
    template <class State> bool waitForState() {
        Clock::advance(500);
        spinEventLoop(20);
        return stateIs<State>();
    }

    AuthorizationWindowController *startAuthorization(AutofillTestClient &client) {
        client.send(QStringLiteral("start_authorization"));
        runQueuedEdits();
        return qobject_cast<AuthorizationWindowController *>(AutofillWindows::currentWindow());
    }

    void requestSavePassword() {
        AFAccount account;
        account.setLogin(QStringLiteral("ann"));
        account.setPassword(QStringLiteral("secret"));
        handler().hooks().savePassword(QStringLiteral("a.com"), QStringLiteral("https://a.com/"), account, {});
    }

    std::shared_ptr<DatabaseModel> m_main;
    std::shared_ptr<RecordingShellPort> m_port = std::make_shared<RecordingShellPort>();
    WindowModel m_model{m_port};
};

bool isRefusal(const Json &reply) {
    return reply["success"].get<bool>() && !reply.contains("token");
}
} // namespace

TEST_F(BrowserRequestWindowsTest, RequestWindowShowsAboveAllAndReturnsToTheMainWindowWhenItCloses) {
    AutofillTestClient client(servicePort());
    ASSERT_TRUE(client.handshake());
    QPointer<AuthorizationWindowController> window = startAuthorization(client);
    ASSERT_TRUE(window);
    if (!qEnvironmentVariableIsEmpty("KESTROVA_SCREENSHOTS"))
        window->grab().save(QStringLiteral("/tmp/authorization_window.png"));
    EXPECT_TRUE(stateIs<AuthorizationState>());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(m_port->take(), (QStringList{QStringLiteral("hideMainWindow"), QStringLiteral("activateApplication")}));

    // A second request while the window is up builds no window and leaves the state alone.
    requestSavePassword();
    EXPECT_EQ(AutofillWindows::currentWindow(), window.data());
    EXPECT_TRUE(stateIs<AuthorizationState>());

    window->close();
    spinEventLoop(5);
    EXPECT_TRUE(isRefusal(client.send(QStringLiteral("get_authorization_result"))));
    ASSERT_TRUE(waitForState<UnlockedState>());
    // The main window comes back once the browser's window has closed.
    EXPECT_EQ(m_port->take(), QStringList{QStringLiteral("showMainWindow")});
    EXPECT_FALSE(window);

    // The next request is shown again.
    requestSavePassword();
    EXPECT_TRUE(stateIs<SavePasswordState>());
    auto *save = qobject_cast<SavePasswordWindowController *>(AutofillWindows::currentWindow());
    ASSERT_TRUE(save);
    if (!qEnvironmentVariableIsEmpty("KESTROVA_SCREENSHOTS"))
        save->grab().save(QStringLiteral("/tmp/save_password_window.png"));
}

TEST_F(BrowserRequestWindowsTest, LockingUnderAnAuthorizationWindowDropsItAsARefusal) {
    AutofillTestClient client(servicePort());
    ASSERT_TRUE(client.handshake());

    // The auto-lock keeps the window and locks once it completes.
    QPointer<AuthorizationWindowController> window = startAuthorization(client);
    ASSERT_TRUE(window);
    m_model.lockAutomatically(true);
    EXPECT_TRUE(stateIs<AuthorizationState>());
    EXPECT_TRUE(window->isVisible());
    window->close();
    ASSERT_TRUE(waitForState<LockedState>());

    // A manual lock takes the window down at once; its client is refused rather than left waiting.
    m_model.unlock();
    window = startAuthorization(client);
    ASSERT_TRUE(window);
    m_model.lockAutomatically(false);
    ASSERT_TRUE(waitForState<LockedState>());
    // The dropped window goes once control is back in the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    EXPECT_FALSE(AutofillWindows::currentWindow());
    EXPECT_TRUE(isRefusal(client.send(QStringLiteral("get_authorization_result"))));
}
