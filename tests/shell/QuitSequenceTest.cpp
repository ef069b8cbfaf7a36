/*
 * Checks how QuitSequence answers a request to quit: it may ask the user once, and it holds the
 * quit back while database work is pending. Hooks replace the question, the autofill service and
 * hiding the application with counters. With work pending the reply is cancel; the service drains
 * its queues and calls its terminate hook, after which a second request succeeds.
 */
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
    // Keeps a reference to the caller's flag, which must outlive the task.
    explicit PendingSave(bool &ran) : DatabaseTask(QString()), m_ran(ran) { setTheWhat(Storage::TaskCode::Save); }
    // The tests never advance the manual clock, so the save cannot come due by itself; only the
    // quit can bring it forward.
    double delay() const override { return 60000; }
    void execute() override { m_ran = true; }

private:
    bool &m_ran;
};

class QuitSequenceTest : public testing::Test {
protected:
    void SetUp() override {
        Clock::setManual(1'700'000'000'000);
        // Asking switches this setting off, so each test has to turn it on again.
        SettingsModel::instance().setShouldWarnAppExit(true);
        // The hooks read the members when called, so a test can change an answer between two
        // quits.
        m_hooks.mainDatabaseExists = [this] { return m_databaseExists; };
        m_hooks.confirmExit = [this] {
            ++m_questions;
            return m_answerYes;
        };
        m_hooks.stopAutofillService = [this] { ++m_autofillStops; };
        m_hooks.hideApplication = [this] { ++m_hides; };
    }

    QuitSequence::Reply quit() { return QuitSequence::shouldTerminate(m_service, m_hooks); }

    DatabaseService m_service;
    QuitSequence::Hooks m_hooks;
    bool m_databaseExists = true;
    bool m_answerYes = true;
    int m_questions = 0;
    int m_autofillStops = 0;
    int m_hides = 0;
};
} // namespace

TEST_F(QuitSequenceTest, AsksOnceEverAndNoCancelsWithoutStoppingAnything) {
    m_answerYes = false;
    EXPECT_EQ(quit(), QuitSequence::Reply::TerminateCancel);
    EXPECT_EQ(m_questions, 1);
    EXPECT_EQ(m_autofillStops, 0);
    EXPECT_FALSE(SettingsModel::instance().shouldWarnAppExit());
    // The answer is still no, but the first question cleared the setting, so nobody is asked and
    // the quit goes through.
    EXPECT_EQ(quit(), QuitSequence::Reply::TerminateNow);
    EXPECT_EQ(m_questions, 1);
    EXPECT_EQ(m_autofillStops, 1);
}

TEST_F(QuitSequenceTest, NoQuestionWithoutAMainDatabaseOrWithoutSomeoneToAsk) {
    m_databaseExists = false;
    EXPECT_EQ(quit(), QuitSequence::Reply::TerminateNow);
    EXPECT_EQ(m_questions, 0);
    // A quit without a question must not use up the one warning.
    EXPECT_TRUE(SettingsModel::instance().shouldWarnAppExit());

    // A fresh service, untouched by the quit above. The database exists again, so only the
    // non-interactive flag can suppress the question.
    DatabaseService other;
    m_databaseExists = true;
    m_hooks.interactive = false; // a signal or the session's end
    EXPECT_EQ(QuitSequence::shouldTerminate(other, m_hooks), QuitSequence::Reply::TerminateNow);
    EXPECT_EQ(m_questions, 0);
    EXPECT_TRUE(SettingsModel::instance().shouldWarnAppExit());
}

TEST_F(QuitSequenceTest, PendingWorkHidesAndCancelsThenTheDrainedQueuesQuit) {
    bool saved = false;
    bool drained = false;
    // Must be set before the quit, as it is the only sign that the queues have drained.
    m_service.setTerminateHook([&] { drained = true; });
    m_service.postTask(std::make_shared<PendingSave>(saved));
    m_answerYes = true;
    EXPECT_EQ(quit(), QuitSequence::Reply::TerminateCancel);
    EXPECT_EQ(m_hides, 1);
    // The terminate tasks run the save at once, without its delay, then ask to quit again.
    ASSERT_TRUE(waitUntil([&] { return drained; }));
    EXPECT_TRUE(saved);
    EXPECT_EQ(quit(), QuitSequence::Reply::TerminateNow);
    // Two requests, but the autofill service is stopped just once.
    EXPECT_EQ(m_autofillStops, 1);
}
