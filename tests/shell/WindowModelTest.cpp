/*
 * Runs the window state machine against a recording port and a manual clock, and compares the
 * exact sequence of window actions after each event. The states are setup, locked, unlocked and
 * one for each kind of browser request; a browser state remembers where to return to. When a
 * browser window completes, the model has no current state for 500 ms and keeps the next one as
 * pending, so requests in that gap need their own rules. Most tests bring the model to a starting
 * state, drop the calls made so far with take, and then check one step.
 */
#include "shell/WindowModel.h"
#include "RecordingShellPort.h"
#include "platform/Clock.h"
#include "shell/AuthorizationState.h"
#include "shell/LockedState.h"
#include "shell/SavePasswordState.h"
#include "shell/SetupState.h"
#include "shell/UnlockedState.h"
#include "storage/StorageConstants.h"
#include "storage/UnlockModel.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {
using L = QStringList;

class WindowModelTest : public testing::Test {
protected:
    // Time stands still unless a test moves it, so the exit delay can be checked to the
    // millisecond.
    void SetUp() override { Clock::setManual(1'700'000'000'000); }

    // Moves the manual clock; the main queue runs what came due.
    void advanceMs(qint64 ms) {
        // Advancing makes delayed work due, but it runs on the event loop, so the loop has to turn
        // before the state is checked.
        Clock::advance(ms);
        spinEventLoop(15);
    }

    // The window writes into the list of the port that m_port holds at this moment, so its calls
    // line up with those of the model.
    std::shared_ptr<RecordingTopmostWindow> browserWindow(const QString &name) {
        return std::make_shared<RecordingTopmostWindow>(m_port->m_calls, name);
    }

    // Gives false when there is no state at all, as during the exit delay, so those tests compare
    // state() with null instead.
    template <class State> bool stateIs() const { return dynamic_cast<State *>(m_model.state().get()) != nullptr; }

    // Locked, with the lock window up and the calls so far forgotten.
    void startLocked() {
        m_model.lockAutomatically(false);
        m_port->take();
    }
    void startUnlocked() {
        m_model.unlock();
        m_port->take();
    }

    // Must stay declared before m_model, whose initializer uses it.
    std::shared_ptr<RecordingShellPort> m_port = std::make_shared<RecordingShellPort>();
    WindowModel m_model{m_port};
};
} // namespace

TEST_F(WindowModelTest, StartShowsTheLockWithADatabaseAndSetupWithout) {
    m_model.lockAutomatically(false);
    EXPECT_TRUE(stateIs<LockedState>());
    EXPECT_EQ(m_port->take(), L{QStringLiteral("showLockWindow")});

    // A second model, because setup is checked as a first state and not as a transition out of the
    // lock.
    WindowModel fresh(m_port);
    fresh.setup();
    EXPECT_EQ(m_port->take(), L{QStringLiteral("showSetupWindow")});
}

TEST_F(WindowModelTest, WithoutAMainDatabaseLockingDoesNothingInEitherMode) {
    m_port->m_databaseExists = false;
    m_model.setup();
    m_port->take();
    m_model.lockAutomatically(false);
    m_model.lockAutomatically(true);
    EXPECT_TRUE(stateIs<SetupState>());
    EXPECT_TRUE(m_port->take().isEmpty());
}

TEST_F(WindowModelTest, TransitionsCloseTheOldWindowAndShowTheNewOne) {
    struct Row {
        const char *name;
        std::function<void(WindowModel &)> from;
        std::function<void(WindowModel &)> event;
        L expected;
    };
    // An auto-lock from the unlocked state hides the application and shows no lock window; that
    // waits for the next activation. While already locked or in setup it does nothing. Leaving
    // setup closes its window before the next one shows.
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
        // A new port for each row, so the hidden flag that an auto-lock leaves set cannot change
        // the outcome of the next row.
        m_port = std::make_shared<RecordingShellPort>();
        WindowModel m(m_port);
        row.from(m);
        // Drops the calls of reaching the starting state; the expected lists hold only those of
        // the event.
        m_port->take();
        row.event(m);
        EXPECT_EQ(m_port->take(), row.expected);
    }
}

TEST_F(WindowModelTest, AutoLockedWhileHiddenShowsTheLockAtTheNextActivationWithBiometricsOnce) {
    startUnlocked();
    m_model.lockAutomatically(true);
    ASSERT_TRUE(stateIs<LockedState>());
    m_port->take();
    // The auto-lock hid the application and thereby set this flag. Clearing it plays the user
    // bringing the application back.
    m_port->m_hidden = false;
    m_model.applicationDidBecomeActive();
    // Entering the lock arms biometrics and the first activation uses them up, so the next
    // activation only shows the window.
    EXPECT_EQ(m_port->take(), (L{QStringLiteral("showLockWindow"), QStringLiteral("lockTouchID")}));
    m_model.applicationDidBecomeActive();
    EXPECT_EQ(m_port->take(), L{QStringLiteral("showLockWindow")});
    // A deactivation caused by the biometric prompt does not arm it again; any other does.
    m_port->m_touchIDAuthenticating = true;
    m_model.applicationWillResignActive();
    m_model.applicationDidBecomeActive();
    EXPECT_EQ(m_port->take(), L{QStringLiteral("showLockWindow")});
    m_port->m_touchIDAuthenticating = false;
    m_model.applicationWillResignActive();
    m_model.applicationDidBecomeActive();
    EXPECT_EQ(m_port->take(), (L{QStringLiteral("showLockWindow"), QStringLiteral("lockTouchID")}));
}

TEST_F(WindowModelTest, UnlockedStateDrivesAutoLockAndAsksQuestionsOncePerEntry) {
    m_port->m_askQuestions = true;
    m_model.unlock();
    EXPECT_EQ(m_port->take(), (L{QStringLiteral("loginDidComplete"), QStringLiteral("showMainWindow"),
                                 QStringLiteral("askQuestions")}));
    // The port still answers that questions should be asked, yet coming back to the front does not
    // ask again: that happens on entering the state. The auto-lock hears of both changes.
    m_model.applicationWillResignActive();
    m_model.applicationDidBecomeActive();
    EXPECT_EQ(m_port->take(), (L{QStringLiteral("autoLockResign"), QStringLiteral("autoLockActive"),
                                 QStringLiteral("showMainWindow")}));
}

TEST_F(WindowModelTest, BrowserRequestRaisesItsWindowAndReturnsAfterTheExitDelay) {
    startUnlocked();
    ASSERT_TRUE(m_model.authorize(browserWindow(QStringLiteral("auth"))));
    EXPECT_TRUE(stateIs<AuthorizationState>());
    // The main window goes away before the application is activated, and the request's window is
    // shown before it is raised to the top.
    EXPECT_EQ(m_port->take(), (L{QStringLiteral("hideMainWindow"), QStringLiteral("activateApplication"),
                                 QStringLiteral("auth.show"), QStringLiteral("auth.topmost")}));
    // Biometrics are offered once per authorization window.
    m_model.applicationDidBecomeActive();
    m_model.applicationDidBecomeActive();
    EXPECT_EQ(m_port->take(),
              (L{QStringLiteral("auth.show"), QStringLiteral("auth.touchID"), QStringLiteral("auth.show")}));

    m_model.savePasswordDidComplete(); // not the current kind: ignored
    EXPECT_TRUE(stateIs<AuthorizationState>());
    m_model.authorizationDidComplete();
    // With no current state, nothing is shown yet; the return to the unlocked state is only
    // scheduled.
    EXPECT_EQ(m_model.state(), nullptr);
    EXPECT_TRUE(m_port->take().isEmpty());
    // Checks both sides of the limit: at 499 ms still nothing, at 499 + 1 = 500 ms the state is
    // entered.
    advanceMs(499);
    EXPECT_EQ(m_model.state(), nullptr);
    advanceMs(1);
    EXPECT_TRUE(stateIs<UnlockedState>());
    // Nothing would bring a hidden application back: the main window shows again at once, and
    // the sign-in bookkeeping is not run a second time.
    EXPECT_EQ(m_port->take(), L{QStringLiteral("showMainWindow")});
}

TEST_F(WindowModelTest, TheLockWindowComesBackAfterABrowserWindowCloses) {
    startLocked();
    // The second pass starts from the locked state that the first one returned to, so it also
    // shows that a browser request leaves the lock usable.
    for (const char *kind : {"save", "change"}) {
        SCOPED_TRACE(kind);
        const bool save = QByteArray(kind) == "save";
        ASSERT_TRUE(save ? m_model.savePassword(browserWindow(QString::fromLatin1(kind)))
                         : m_model.changePassword(browserWindow(QString::fromLatin1(kind))));
        m_port->take();
        save ? m_model.savePasswordDidComplete() : m_model.changePasswordDidComplete();
        advanceMs(500);
        EXPECT_TRUE(stateIs<LockedState>());
        EXPECT_EQ(m_port->take(), L{QStringLiteral("showLockWindow")});
    }
}

TEST_F(WindowModelTest, SecondBrowserRequestIsDroppedWhileOneIsUp) {
    startLocked();
    EXPECT_TRUE(m_model.savePassword(browserWindow(QStringLiteral("save"))));
    m_port->take();
    // A refused request returns false and its window is never shown, as the empty list below
    // confirms; the first request stays in place.
    EXPECT_FALSE(m_model.authorize(browserWindow(QStringLiteral("auth"))));
    EXPECT_FALSE(m_model.changePassword(browserWindow(QStringLiteral("change"))));
    EXPECT_TRUE(stateIs<SavePasswordState>());
    EXPECT_TRUE(m_port->take().isEmpty());
}

TEST_F(WindowModelTest, AutoLockUnderABrowserWindowLocksWhenItCompletes) {
    startUnlocked();
    m_model.savePassword(browserWindow(QStringLiteral("save")));
    // An auto-lock does not take the browser window away; it changes the state to return to from
    // unlocked to locked.
    m_model.lockAutomatically(true);
    EXPECT_TRUE(stateIs<SavePasswordState>());
    m_port->take();
    m_model.savePasswordDidComplete();
    advanceMs(500);
    EXPECT_TRUE(stateIs<LockedState>());
    // The lock window shows as soon as the state is entered, because the application was never
    // hidden here, unlike after an auto-lock of the main window.
    EXPECT_EQ(m_port->take(), L{QStringLiteral("showLockWindow")});
}

TEST_F(WindowModelTest, ManualLockUnderABrowserWindowLocksAfterTheExitDelay) {
    startUnlocked();
    m_model.changePassword(browserWindow(QStringLiteral("change")));
    m_port->take();
    // Unlike the automatic lock, a manual one ends the browser state at once, without waiting for
    // its completion; the lock then follows after the same delay.
    m_model.lockAutomatically(false);
    EXPECT_EQ(m_model.state(), nullptr);
    advanceMs(500);
    EXPECT_TRUE(stateIs<LockedState>());
}

TEST_F(WindowModelTest, RequestsDuringTheExitDelayAreKept) {
    // An auto-lock in the half-second after a browser window closed over the unlocked application
    // locks instead of being lost.
    startUnlocked();
    m_model.authorize(browserWindow(QStringLiteral("auth")));
    m_model.authorizationDidComplete();
    ASSERT_EQ(m_model.state(), nullptr);
    m_model.lockAutomatically(true);
    // The request replaces the unlocked state that was waiting, so the delayed entry later goes to
    // the lock.
    EXPECT_TRUE(dynamic_cast<LockedState *>(m_model.pendingState().get()));
    advanceMs(500);
    EXPECT_TRUE(stateIs<LockedState>());

    // A browser request in that half-second returns to the waiting state, never to none.
    m_model.unlock();
    m_model.savePassword(browserWindow(QStringLiteral("save")));
    m_model.savePasswordDidComplete();
    ASSERT_EQ(m_model.state(), nullptr);
    // The new request takes over the waiting unlocked state as its own state to return to. Taking
    // the current state, which is null here, would leave nothing to go back to.
    ASSERT_TRUE(m_model.authorize(browserWindow(QStringLiteral("auth"))));
    ASSERT_TRUE(stateIs<AuthorizationState>());
    auto *authorization = dynamic_cast<AuthorizationState *>(m_model.state().get());
    EXPECT_TRUE(dynamic_cast<UnlockedState *>(authorization->prevState().get()));
    // The dropped delayed entry does not replace the authorization state later.
    advanceMs(1000);
    EXPECT_TRUE(stateIs<AuthorizationState>());
    m_model.authorizationDidComplete();
    advanceMs(500);
    EXPECT_TRUE(stateIs<UnlockedState>());
}

// Whatever holds access to the cards hears of a lock before the lock window shows, and stays locked
// out until an announced unlock.
TEST_F(WindowModelTest, EnteringTheLockAnnouncesItAtOnce) {
    UnlockModel &unlock = UnlockModel::instance();
    // The tests before leave the program locked, and only the lock of an unlocked program is announced.
    unlock.applicationDidUnlock(true);
    // Lets updates from this unlock run out before the observer is added, so that it hears only
    // the lock under test.
    spinEventLoop(5);
    auto heard = std::make_shared<QStringList>();
    unlock.addObserver(
        heard, [](QStringList &names, const Update &update) { names << update.name; }, Storage::UpdateName::lock);
    startUnlocked();
    m_model.lockAutomatically(false);
    // Read without turning the event loop, so an announcement that was merely queued would fail
    // here.
    EXPECT_EQ(*heard, L{Storage::UpdateName::lock}) << "synchronous, before the window";
    EXPECT_TRUE(unlock.isLocked());
    unlock.applicationDidUnlock(false);
    EXPECT_TRUE(unlock.isLocked()) << "a browser's password check is not the desktop unlock";
    unlock.applicationDidUnlock(true);
    EXPECT_FALSE(unlock.isLocked());
    spinEventLoop(5);
    // The model is a singleton that outlives this test, so the observer is taken off again by its
    // address.
    unlock.removeObserver(heard.get());
}
