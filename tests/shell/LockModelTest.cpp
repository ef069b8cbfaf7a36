#include "shell/LockModel.h"
#include "platform/Clock.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {
class LockModelTest : public testing::Test {
protected:
    void SetUp() override {
        Clock::setManual(1'700'000'000'000);
        model.setAutoLockHandler([this] { ++locks; });
        configure(false, 5);
    }

    void configure(bool lockOnLeaving, qint64 minutes) {
        model.setSettings({[lockOnLeaving] { return lockOnLeaving; }, [minutes] { return minutes; }});
    }

    // Moves the manual clock and lets the main queue run what came due.
    void advanceSeconds(qint64 seconds) {
        Clock::advance(seconds * 1000);
        spinEventLoop(15);
    }

    LockModel model;
    int locks = 0;
};
} // namespace

TEST_F(LockModelTest, LocksAfterTheConfiguredMinutesInTheBackground) {
    model.applicationWillResignActive();
    EXPECT_TRUE(model.isAutoLockTimerRunning());
    advanceSeconds(299);
    EXPECT_EQ(locks, 0);
    advanceSeconds(1);
    EXPECT_EQ(locks, 1);
    EXPECT_FALSE(model.isAutoLockTimerRunning());
    advanceSeconds(600);
    EXPECT_EQ(locks, 1);
}

TEST_F(LockModelTest, DelayIsTheLargerOfConfiguredAndDelayLockFor) {
    struct Case {
        bool lockOnLeaving;
        qint64 minutes;
        qint32 delayLockFor;
        qint64 expectedSeconds; // 0: no timer
    };
    const Case cases[] = {
        {false, 5, 0, 300},   {false, 5, 360, 360}, {false, 10, 360, 600}, {false, 5, 300, 300}, {true, 30, 0, 1},
        {true, 30, 360, 360}, {false, 0, 0, 0},     {false, 0, 360, 0},    {false, -3, 360, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.lockOnLeaving << " " << c.minutes << " " << c.delayLockFor);
        locks = 0;
        configure(c.lockOnLeaving, c.minutes);
        model.setDelayLockFor(c.delayLockFor);
        model.applicationWillResignActive();
        EXPECT_EQ(model.isAutoLockTimerRunning(), c.expectedSeconds > 0);
        if (c.expectedSeconds > 0) {
            advanceSeconds(c.expectedSeconds - 1);
            EXPECT_EQ(locks, 0);
            advanceSeconds(1);
            EXPECT_EQ(locks, 1);
        } else {
            advanceSeconds(3600);
            EXPECT_EQ(locks, 0);
        }
        model.stopAutoLockTimer();
    }
}

TEST_F(LockModelTest, RunningTimerKeepsItsTimeAndZeroRestoresTheSetting) {
    model.applicationWillResignActive();
    model.setDelayLockFor(360);
    EXPECT_EQ(model.delayLockFor(), 360);
    advanceSeconds(300);
    EXPECT_EQ(locks, 1);

    // The next timer takes the raised delay; after 0 the setting counts again.
    model.applicationWillResignActive();
    advanceSeconds(300);
    EXPECT_EQ(locks, 1);
    advanceSeconds(60);
    EXPECT_EQ(locks, 2);
    model.setDelayLockFor(0);
    model.applicationWillResignActive();
    advanceSeconds(300);
    EXPECT_EQ(locks, 3);
}

TEST_F(LockModelTest, BecomingActiveStopsTheTimer) {
    model.applicationWillResignActive();
    advanceSeconds(200);
    model.applicationDidBecomeActive();
    EXPECT_FALSE(model.isAutoLockTimerRunning());
    advanceSeconds(600);
    EXPECT_EQ(locks, 0);
}

TEST_F(LockModelTest, RestartingReplacesThePendingTimer) {
    model.applicationWillResignActive();
    advanceSeconds(200);
    model.applicationWillResignActive(); // starts over: 300 s from now
    advanceSeconds(100);
    EXPECT_EQ(locks, 0);
    advanceSeconds(200);
    EXPECT_EQ(locks, 1);
    advanceSeconds(600);
    EXPECT_EQ(locks, 1);
}

TEST_F(LockModelTest, ADestroyedModelNeverFires) {
    int otherLocks = 0;
    {
        LockModel other;
        other.setAutoLockHandler([&] { ++otherLocks; });
        other.applicationWillResignActive();
    }
    advanceSeconds(600);
    EXPECT_EQ(otherLocks, 0);
}
