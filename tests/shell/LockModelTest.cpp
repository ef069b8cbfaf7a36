/*
 * Checks when LockModel calls its auto-lock handler after the application goes to the background.
 * Leaving starts a one-shot timer whose delay comes from the settings and delayLockFor; returning
 * stops it, and leaving again replaces it. The fixture counts handler calls in m_locks and moves a
 * manual clock, so each deadline is tested to the second.
 */
#include "shell/LockModel.h"
#include "platform/Clock.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {
class LockModelTest : public testing::Test {
protected:
    void SetUp() override {
        Clock::setManual(1'700'000'000'000);
        m_model.setAutoLockHandler([this] { ++m_locks; });
        configure(false, 5);
    }

    void configure(bool lockOnLeaving, qint64 minutes) {
        // The model takes functions rather than values. They hold copies of the arguments, so they
        // stay valid after this call returns.
        m_model.setSettings({[lockOnLeaving] { return lockOnLeaving; }, [minutes] { return minutes; }});
    }

    // Moves the manual clock and lets the main queue run what came due.
    void advanceSeconds(qint64 seconds) {
        Clock::advance(seconds * 1000);
        spinEventLoop(15);
    }

    LockModel m_model;
    int m_locks = 0;
};
} // namespace

TEST_F(LockModelTest, LocksAfterTheConfiguredMinutesInTheBackground) {
    m_model.applicationWillResignActive();
    EXPECT_TRUE(m_model.isAutoLockTimerRunning());
    // Five minutes are 300 s: nothing at 299, one lock at 300, and none after that because the
    // timer does not repeat.
    advanceSeconds(299);
    EXPECT_EQ(m_locks, 0);
    advanceSeconds(1);
    EXPECT_EQ(m_locks, 1);
    EXPECT_FALSE(m_model.isAutoLockTimerRunning());
    advanceSeconds(600);
    EXPECT_EQ(m_locks, 1);
}

TEST_F(LockModelTest, DelayIsTheLargerOfConfiguredAndDelayLockFor) {
    struct Case {
        bool lockOnLeaving;
        qint64 minutes;
        qint32 delayLockFor;
        qint64 expectedSeconds; // 0: no timer
    };
    // The base is 1 s when locking on leaving, otherwise minutes times 60, and the larger of base
    // and delayLockFor wins: 5 minutes with 360 gives 360, 10 minutes with 360 gives 600. Zero or
    // negative minutes switch locking off, and delayLockFor cannot switch it back on.
    const Case cases[] = {
        {false, 5, 0, 300},   {false, 5, 360, 360}, {false, 10, 360, 600}, {false, 5, 300, 300}, {true, 30, 0, 1},
        {true, 30, 360, 360}, {false, 0, 0, 0},     {false, 0, 360, 0},    {false, -3, 360, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.lockOnLeaving << " " << c.minutes << " " << c.delayLockFor);
        m_locks = 0;
        configure(c.lockOnLeaving, c.minutes);
        m_model.setDelayLockFor(c.delayLockFor);
        m_model.applicationWillResignActive();
        EXPECT_EQ(m_model.isAutoLockTimerRunning(), c.expectedSeconds > 0);
        if (c.expectedSeconds > 0) {
            advanceSeconds(c.expectedSeconds - 1);
            EXPECT_EQ(m_locks, 0);
            advanceSeconds(1);
            EXPECT_EQ(m_locks, 1);
        } else {
            // An hour is longer than any delay in the table, so a timer started by mistake would
            // show here.
            advanceSeconds(3600);
            EXPECT_EQ(m_locks, 0);
        }
        // Leaves no timer to run into the next case, even if this one failed.
        m_model.stopAutoLockTimer();
    }
}

TEST_F(LockModelTest, RunningTimerKeepsItsTimeAndZeroRestoresTheSetting) {
    m_model.applicationWillResignActive();
    // Set after the timer started, so it must not move that deadline: the lock still comes at 300
    // s, not 360.
    m_model.setDelayLockFor(360);
    EXPECT_EQ(m_model.delayLockFor(), 360);
    advanceSeconds(300);
    EXPECT_EQ(m_locks, 1);

    // The next timer takes the raised delay; after 0 the setting counts again.
    m_model.applicationWillResignActive();
    advanceSeconds(300);
    EXPECT_EQ(m_locks, 1);
    advanceSeconds(60);
    EXPECT_EQ(m_locks, 2);
    m_model.setDelayLockFor(0);
    m_model.applicationWillResignActive();
    advanceSeconds(300);
    EXPECT_EQ(m_locks, 3);
}

TEST_F(LockModelTest, BecomingActiveStopsTheTimer) {
    m_model.applicationWillResignActive();
    advanceSeconds(200);
    m_model.applicationDidBecomeActive();
    EXPECT_FALSE(m_model.isAutoLockTimerRunning());
    advanceSeconds(600);
    EXPECT_EQ(m_locks, 0);
}

TEST_F(LockModelTest, RestartingReplacesThePendingTimer) {
    m_model.applicationWillResignActive();
    advanceSeconds(200);
    m_model.applicationWillResignActive(); // starts over: 300 s from now
    // At 300 s in all the first timer would have fired. The new one is due at 500 s, and the count
    // must then be one, not two.
    advanceSeconds(100);
    EXPECT_EQ(m_locks, 0);
    advanceSeconds(200);
    EXPECT_EQ(m_locks, 1);
    advanceSeconds(600);
    EXPECT_EQ(m_locks, 1);
}

TEST_F(LockModelTest, ADestroyedModelNeverFires) {
    // Declared outside the inner block because the handler refers to it and it is read after the
    // model is gone. Whatever the model had scheduled must end with it.
    int otherLocks = 0;
    {
        LockModel other;
        other.setAutoLockHandler([&] { ++otherLocks; });
        other.applicationWillResignActive();
    }
    advanceSeconds(600);
    EXPECT_EQ(otherLocks, 0);
}
