#include "shell/RateAppModel.h"
#include "platform/Clock.h"
#include "shell/AnalyticsModel.h"

#include <gtest/gtest.h>

TEST(RateAppModelTest, ARatingRequestWaitsSevenDaysBeforeTheNext) {
    Clock::setManual(1'700'000'000'000);
    EXPECT_TRUE(RateAppModel::shouldAskAgain());
    RateAppModel::rateApp();
    EXPECT_EQ(AnalyticsModel::instance().lastEvent(), QStringLiteral("rate_app"));
    EXPECT_FALSE(RateAppModel::shouldAskAgain());
    EXPECT_FALSE(RateAppModel::shouldAskToRateApp());
    Clock::advance(7 * 86400 * 1000 - 1);
    EXPECT_FALSE(RateAppModel::shouldAskAgain());
    Clock::advance(2);
    EXPECT_TRUE(RateAppModel::shouldAskAgain());
    // Without a loaded main database and without a cloud there is nobody to ask.
    EXPECT_FALSE(RateAppModel::shouldAskToRateApp());
}
