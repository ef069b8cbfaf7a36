#include "shell/WindowModel.h"
#include "RecordingShellPort.h"
#include "platform/Clock.h"
#include "shell/AuthorizationState.h"
#include "shell/LockedState.h"
#include "shell/SavePasswordState.h"
#include "shell/SetupState.h"
#include "shell/UnlockedState.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {
using L = QStringList;

class WindowModelTest : public testing::Test {
protected:
    void SetUp() override { Clock::setManual(1'700'000'000'000); }

    // Moves the manual clock; the main queue runs what came due.
    void advanceMs(qint64 ms) {
        Clock::advance(ms);
        spinEventLoop(15);
    }

    std::shared_ptr<RecordingTopmostWindow> browserWindow(const QString &name) {
        return std::make_shared<RecordingTopmostWindow>(port->calls, name);
    }

    template <class State> bool stateIs() const { return dynamic_cast<State *>(model.state().get()) != nullptr; }

    // Locked, with the lock window up and the calls so far forgotten.
    void startLocked() {
        model.lockAutomatically(false);
        port->take();
    }
    void startUnlocked() {
        model.unlock();
        port->take();
    }

    std::shared_ptr<RecordingShellPort> port = std::make_shared<RecordingShellPort>();
    WindowModel model{port};
};
} // namespace

TEST_F(WindowModelTest, StartShowsTheLockWithADatabaseAndSetupWithout) {
    model.lockAutomatically(false);
    EXPECT_TRUE(stateIs<LockedState>());
    EXPECT_EQ(port->take(), L{QStringLiteral("showLockWindow")});

    WindowModel fresh(port);
    fresh.setup();
    EXPECT_EQ(port->take(), L{QStringLiteral("showSetupWindow")});
}

TEST_F(WindowModelTest, WithoutAMainDatabaseLockingDoesNothingInEitherMode) {
    port->databaseExists = false;
    model.setup();
    port->take();
    model.lockAutomatically(false);
    model.lockAutomatically(true);
    EXPECT_TRUE(stateIs<SetupState>());
    EXPECT_TRUE(port->take().isEmpty());
}

TEST_F(WindowModelTest, TransitionsCloseTheOldWindowAndShowTheNewOne) {
    struct Row {
        const char *name;
        std::function<void(WindowModel &)> from;
        std::function<void(WindowModel &)> event;
        L expected;
    };
    const Row rows[] = {
        {"setup, database created", [](WindowModel &m) { m.setup(); }, [](WindowModel &m) { m.unlock(); },
         L{QStringLiteral("closeSetupWindow"), QStringLiteral("loginDidComplete"), QStringLiteral("showMainWindow")}},
        {"setup, database restored", [](WindowModel &m) { m.setup(); },
         [](WindowModel &m) { m.lockAutomatically(false); },
         L{QStringLiteral("closeSetupWindow"), QStringLiteral("showLockWindow")}},
        {"locked, unlock", [](WindowModel &m) { m.lockAutomatically(false); }, [](WindowModel &m) { m.unlock(); },
         L{QStringLiteral("closeLockWindow"), QStringLiteral("loginDidComplete"), QStringLiteral("showMainWindow")}},
        {"unlocked, manual lock", [](WindowModel &m) { m.unlock(); },
         [](WindowModel &m) { m.lockAutomatically(false); },
         L{QStringLiteral("hideMainWindow"), QStringLiteral("showLockWindow")}},
        // Same class: no exit, the lock window is shown again and biometrics are armed again.
        {"locked, manual lock", [](WindowModel &m) { m.lockAutomatically(false); },
         [](WindowModel &m) { m.lockAutomatically(false); }, L{QStringLiteral("showLockWindow")}},
        {"unlocked, auto-lock", [](WindowModel &m) { m.unlock(); }, [](WindowModel &m) { m.lockAutomatically(true); },
         L{QStringLiteral("hideApplication"), QStringLiteral("hideMainWindow")}},
        {"locked, auto-lock", [](WindowModel &m) { m.lockAutomatically(false); },
         [](WindowModel &m) { m.lockAutomatically(true); }, L{}},
        {"setup, auto-lock", [](WindowModel &m) { m.setup(); }, [](WindowModel &m) { m.lockAutomatically(true); }, L{}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        port = std::make_shared<RecordingShellPort>();
        WindowModel m(port);
        row.from(m);
        port->take();
        row.event(m);
        EXPECT_EQ(port->take(), row.expected);
    }
}

TEST_F(WindowModelTest, AutoLockedWhileHiddenShowsTheLockAtTheNextActivationWithBiometricsOnce) {
    startUnlocked();
    model.lockAutomatically(true);
    ASSERT_TRUE(stateIs<LockedState>());
    port->take();
    port->hidden = false;
    model.applicationDidBecomeActive();
    EXPECT_EQ(port->take(), (L{QStringLiteral("showLockWindow"), QStringLiteral("lockTouchID")}));
    model.applicationDidBecomeActive();
    EXPECT_EQ(port->take(), L{QStringLiteral("showLockWindow")});
    // A deactivation caused by the biometric prompt does not arm it again; any other does.
    port->touchIDAuthenticating = true;
    model.applicationWillResignActive();
    model.applicationDidBecomeActive();
    EXPECT_EQ(port->take(), L{QStringLiteral("showLockWindow")});
    port->touchIDAuthenticating = false;
    model.applicationWillResignActive();
    model.applicationDidBecomeActive();
    EXPECT_EQ(port->take(), (L{QStringLiteral("showLockWindow"), QStringLiteral("lockTouchID")}));
}

TEST_F(WindowModelTest, UnlockedStateDrivesAutoLockAndAsksQuestionsOncePerEntry) {
    port->askQuestions_ = true;
    model.unlock();
    EXPECT_EQ(port->take(), (L{QStringLiteral("loginDidComplete"), QStringLiteral("showMainWindow"),
                               QStringLiteral("askQuestions")}));
    model.applicationWillResignActive();
    model.applicationDidBecomeActive();
    EXPECT_EQ(port->take(), (L{QStringLiteral("autoLockResign"), QStringLiteral("autoLockActive"),
                               QStringLiteral("showMainWindow")}));
}

TEST_F(WindowModelTest, BrowserRequestRaisesItsWindowAndReturnsAfterTheExitDelay) {
    startUnlocked();
    ASSERT_TRUE(model.authorize(browserWindow(QStringLiteral("auth"))));
    EXPECT_TRUE(stateIs<AuthorizationState>());
    EXPECT_EQ(port->take(), (L{QStringLiteral("hideMainWindow"), QStringLiteral("activateApplication"),
                               QStringLiteral("auth.show"), QStringLiteral("auth.topmost")}));
    // Biometrics are offered once per authorization window.
    model.applicationDidBecomeActive();
    model.applicationDidBecomeActive();
    EXPECT_EQ(port->take(),
              (L{QStringLiteral("auth.show"), QStringLiteral("auth.touchID"), QStringLiteral("auth.show")}));

    model.savePasswordDidComplete(); // not the current kind: ignored
    EXPECT_TRUE(stateIs<AuthorizationState>());
    model.authorizationDidComplete();
    EXPECT_EQ(model.state(), nullptr);
    EXPECT_EQ(port->take(), L{QStringLiteral("hideApplication")});
    advanceMs(499);
    EXPECT_EQ(model.state(), nullptr);
    advanceMs(1);
    EXPECT_TRUE(stateIs<UnlockedState>());
    // The application is hidden: the main window waits for the next activation.
    EXPECT_TRUE(port->take().isEmpty());
}

TEST_F(WindowModelTest, SecondBrowserRequestIsDroppedWhileOneIsUp) {
    startLocked();
    EXPECT_TRUE(model.savePassword(browserWindow(QStringLiteral("save"))));
    port->take();
    EXPECT_FALSE(model.authorize(browserWindow(QStringLiteral("auth"))));
    EXPECT_FALSE(model.changePassword(browserWindow(QStringLiteral("change"))));
    EXPECT_TRUE(stateIs<SavePasswordState>());
    EXPECT_TRUE(port->take().isEmpty());
}

TEST_F(WindowModelTest, AutoLockUnderABrowserWindowLocksWhenItCompletes) {
    startUnlocked();
    model.savePassword(browserWindow(QStringLiteral("save")));
    model.lockAutomatically(true);
    EXPECT_TRUE(stateIs<SavePasswordState>());
    port->take();
    model.savePasswordDidComplete();
    advanceMs(500);
    EXPECT_TRUE(stateIs<LockedState>());
    EXPECT_EQ(port->take(), L{QStringLiteral("hideApplication")});
}

TEST_F(WindowModelTest, ManualLockUnderABrowserWindowLocksAfterTheExitDelay) {
    startUnlocked();
    model.changePassword(browserWindow(QStringLiteral("change")));
    port->take();
    model.lockAutomatically(false);
    EXPECT_EQ(model.state(), nullptr);
    advanceMs(500);
    EXPECT_TRUE(stateIs<LockedState>());
}

TEST_F(WindowModelTest, RequestsDuringTheExitDelayAreKept) {
    // An auto-lock in the half-second after a browser window closed over the unlocked application
    // locks instead of being lost.
    startUnlocked();
    model.authorize(browserWindow(QStringLiteral("auth")));
    model.authorizationDidComplete();
    ASSERT_EQ(model.state(), nullptr);
    model.lockAutomatically(true);
    EXPECT_TRUE(dynamic_cast<LockedState *>(model.pendingState().get()));
    advanceMs(500);
    EXPECT_TRUE(stateIs<LockedState>());

    // A browser request in that half-second returns to the waiting state, never to none.
    model.unlock();
    model.savePassword(browserWindow(QStringLiteral("save")));
    model.savePasswordDidComplete();
    ASSERT_EQ(model.state(), nullptr);
    ASSERT_TRUE(model.authorize(browserWindow(QStringLiteral("auth"))));
    ASSERT_TRUE(stateIs<AuthorizationState>());
    auto *authorization = dynamic_cast<AuthorizationState *>(model.state().get());
    EXPECT_TRUE(dynamic_cast<UnlockedState *>(authorization->prevState().get()));
    // The dropped delayed entry does not replace the authorization state later.
    advanceMs(1000);
    EXPECT_TRUE(stateIs<AuthorizationState>());
    model.authorizationDidComplete();
    advanceMs(500);
    EXPECT_TRUE(stateIs<UnlockedState>());
}
