/*
 * Checks how the setup plan's counters follow the stored list of open tasks: done is the total
 * less the length of that list. The list lives in the SettingsModel singleton and outlasts each
 * plan object, so a test first brings it to a known content, either directly or through undoAll.
 */
#include "shell/SetupPlanModel.h"
#include "foundation/SettingsModel.h"
#include "shell/ShellNames.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {
QStringList stored() {
    return SettingsModel::instance().setupPlanTasksToDo();
}
} // namespace

TEST(SetupPlanModelTest, CountsDoneTasksFromTheStoredList) {
    SettingsModel::instance().setSetupPlanTasksToDo({ShellNames::Task::cloudSync});
    SetupPlanModel plan(true);
    EXPECT_EQ(plan.total(), 8);
    EXPECT_EQ(plan.done(), 7);
    plan.setTaskDone(ShellNames::Task::cloudSync, true);
    EXPECT_EQ(plan.done(), 8);
    EXPECT_TRUE(stored().isEmpty());
}

TEST(SetupPlanModelTest, UndoneTasksAreListedOnceAndUnknownIdsCountAgainstDone) {
    SettingsModel::instance().setSetupPlanTasksToDo({});
    SetupPlanModel plan(false);
    EXPECT_EQ(plan.total(), 7); // no biometric task without biometrics
    plan.setTaskDone(ShellNames::Task::autofill, false);
    plan.setTaskDone(ShellNames::Task::autofill, false);
    // The second call for the same task must not add a second entry, or done would drop twice for
    // one task.
    EXPECT_EQ(stored(), QStringList{ShellNames::Task::autofill});
    plan.setTaskDone(QStringLiteral("no_such_task"), false);
    // Two stored ids, autofill and the unknown one, leave 7 - 2 = 5. Taking the unknown id out
    // again gives 6.
    EXPECT_EQ(plan.done(), 5);
    plan.setTaskDone(QStringLiteral("no_such_task"), true);
    EXPECT_EQ(plan.done(), 6);
}

TEST(SetupPlanModelTest, UndoAllOpensEveryTaskAndEraseEmptiesWithoutAnUpdate) {
    SetupPlanModel plan(false);
    auto observer = std::make_shared<int>(0);
    int updates = 0;
    plan.addObserver(
        observer, [&updates](int &, const Update &) { ++updates; }, ShellNames::setupPlanUpdated);
    plan.undoAll();
    EXPECT_EQ(stored().size(), 7);
    EXPECT_EQ(stored().first(), ShellNames::Task::importPasswords);
    EXPECT_EQ(plan.done(), 0);
    ASSERT_TRUE(waitUntil([&] { return updates == 1; }));
    plan.eraseData();
    // Gives a late update time to arrive, so that the unchanged count means something.
    spinEventLoop(20);
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(stored().isEmpty());
    // An empty list means nothing is left to do, so erased data reads as 7 of 7 and not as 0.
    EXPECT_EQ(plan.done(), plan.total());
}
