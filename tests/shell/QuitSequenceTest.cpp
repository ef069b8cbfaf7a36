#include "shell/QuitSequence.h"
#include "foundation/SettingsModel.h"
#include "platform/Clock.h"
#include "storage/DatabaseService.h"
#include "storage/DatabaseTask.h"
#include "storage/StorageConstants.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {
// A save still waiting for its delay when the user quits.
class PendingSave : public DatabaseTask {
public:
    explicit PendingSave(bool &ran) : DatabaseTask(QString()), m_ran(ran) { setTheWhat(Storage::TaskCode::Save); }
    double delay() const override { return 60000; }
    void execute() override { m_ran = true; }

private:
    bool &m_ran;
};

class QuitSequenceTest : public testing::Test {
protected:
    void SetUp() override {
        Clock::setManual(1'700'000'000'000);
        SettingsModel::instance().setShouldWarnAppExit(true);
        hooks.mainDatabaseExists = [this] { return databaseExists; };
        hooks.confirmExit = [this] {
            ++questions;
            return answerYes;
        };
        hooks.stopAutofillService = [this] { ++autofillStops; };
        hooks.hideApplication = [this] { ++hides; };
    }

    QuitSequence::Reply quit() { return QuitSequence::shouldTerminate(service, hooks); }

    DatabaseService service;
    QuitSequence::Hooks hooks;
    bool databaseExists = true;
    bool answerYes = true;
    int questions = 0;
    int autofillStops = 0;
    int hides = 0;
};
} // namespace

TEST_F(QuitSequenceTest, AsksOnceEverAndNoCancelsWithoutStoppingAnything) {
    answerYes = false;
    EXPECT_EQ(quit(), QuitSequence::Reply::TerminateCancel);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(autofillStops, 0);
    EXPECT_FALSE(SettingsModel::instance().shouldWarnAppExit());
    EXPECT_EQ(quit(), QuitSequence::Reply::TerminateNow);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(autofillStops, 1);
}

TEST_F(QuitSequenceTest, NoQuestionWithoutAMainDatabaseOrWithoutSomeoneToAsk) {
    databaseExists = false;
    EXPECT_EQ(quit(), QuitSequence::Reply::TerminateNow);
    EXPECT_EQ(questions, 0);
    EXPECT_TRUE(SettingsModel::instance().shouldWarnAppExit());

    DatabaseService other;
    databaseExists = true;
    hooks.interactive = false; // a signal or the session's end
    EXPECT_EQ(QuitSequence::shouldTerminate(other, hooks), QuitSequence::Reply::TerminateNow);
    EXPECT_EQ(questions, 0);
    EXPECT_TRUE(SettingsModel::instance().shouldWarnAppExit());
}

TEST_F(QuitSequenceTest, PendingWorkHidesAndCancelsThenTheDrainedQueuesQuit) {
    bool saved = false;
    bool drained = false;
    service.setTerminateHook([&] { drained = true; });
    service.postTask(std::make_shared<PendingSave>(saved));
    answerYes = true;
    EXPECT_EQ(quit(), QuitSequence::Reply::TerminateCancel);
    EXPECT_EQ(hides, 1);
    // The terminate tasks run the save at once, without its delay, then ask to quit again.
    ASSERT_TRUE(waitUntil([&] { return drained; }));
    EXPECT_TRUE(saved);
    EXPECT_EQ(quit(), QuitSequence::Reply::TerminateNow);
    EXPECT_EQ(autofillStops, 1);
}
