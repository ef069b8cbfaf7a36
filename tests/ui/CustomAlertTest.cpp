/*
 * Checks the alert's buttons and the ways it can be answered: by script, by hook, by a click or by
 * being ended from outside. The factory turns titles into buttons and picks the default and escape
 * buttons from them. An answer then comes back as the result of runModal, or through the
 * completion callback of beginSheetModal, which takes over the alert. Scripted answers belong to
 * the class and not to one alert, so the tests that need a known script begin with resetScripting.
 */
#include "platform/ui/CustomAlert.h"
#include "platform/Strings.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
// Looked up when a test runs: the string tables are not there yet while statics initialise.
class AlertTest : public testing::Test {
protected:
    const QString m_ok = Strings::localized(QStringLiteral("ok_button"));
    const QString m_cancel = Strings::localized(QStringLiteral("cancel_button"));
    const QString m_closeTitle = Strings::localized(QStringLiteral("close_button"));
};
} // namespace

TEST_F(AlertTest, ThirdButtonComesOnlyWithTheSecond) {
    struct Case {
        QString second, third;
        QStringList expected;
    };
    // A third title without a second is dropped, not moved up into the second place.
    const Case cases[] = {
        {QString(), QString(), {QStringLiteral("One")}},
        {QString(), QStringLiteral("Three"), {QStringLiteral("One")}},
        {QStringLiteral("Two"), QString(), {QStringLiteral("One"), QStringLiteral("Two")}},
        {QStringLiteral("Two"),
         QStringLiteral("Three"),
         {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}},
    };
    for (const Case &c : cases) {
        auto alert = CustomAlert::alertWithMessage(QStringLiteral("m"), QStringLiteral("One"), c.second, c.third,
                                                   QString(), CustomAlert::WarningStyle);
        EXPECT_EQ(alert->buttonTitles(), c.expected);
    }
}

TEST_F(AlertTest, OkAnswersReturnAndCancelOrCloseAnswerEscape) {
    // The roles come from the localized titles, which is why the fixture's strings are used here
    // and not literals.
    auto alert = CustomAlert::alertWithMessage(QStringLiteral("Delete?"), {m_ok, m_cancel}, QStringLiteral("details"),
                                               CustomAlert::InformationalStyle);
    const auto buttons = alert->alertButtons();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(alert->defaultButton(), buttons[0]);
    EXPECT_EQ(alert->escapeButton(), buttons[1]);
    EXPECT_EQ(alert->text(), QStringLiteral("Delete?"));
    EXPECT_EQ(alert->informativeText(), QStringLiteral("details"));
    EXPECT_EQ(alert->icon(), QMessageBox::Information);

    // Close stands first and OK last, so the roles cannot come from the position: button 0 answers
    // Escape and button 2 Return.
    auto closing = CustomAlert::alertWithMessage(QString(), {m_closeTitle, QStringLiteral("Other"), m_ok}, QString(),
                                                 CustomAlert::CriticalStyle);
    const auto closingButtons = closing->alertButtons();
    EXPECT_EQ(closing->escapeButton(), closingButtons[0]);
    EXPECT_EQ(closing->defaultButton(), closingButtons[2]);

    // Without an OK button the first button stays the default.
    auto plain = CustomAlert::alertWithMessage(QString(), {QStringLiteral("Retry"), QStringLiteral("Skip")}, QString(),
                                               CustomAlert::WarningStyle);
    EXPECT_EQ(plain->defaultButton(), plain->alertButtons()[0]);
    // No title here means cancel or close, so no button is tied to Escape.
    EXPECT_EQ(plain->escapeButton(), nullptr);
}

TEST_F(AlertTest, ScriptedAnswersAreTakenInOrderWithoutShowing) {
    CustomAlert::resetScripting();
    CustomAlert::scriptAnswer(CustomAlert::thirdButtonReturn);
    CustomAlert::scriptAnswer(CustomAlert::firstButtonReturn);
    auto alert = CustomAlert::alertWithMessage(QStringLiteral("m"),
                                               {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                                               QString(), CustomAlert::WarningStyle);
    // Answers count up from 1000 for the first button, so the third is 1002. They leave the queue
    // in the order they were scripted.
    EXPECT_EQ(alert->runModal(), 1002);
    EXPECT_EQ(alert->runModal(), 1000);
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(CustomAlert::scriptedAnswerCount(), 0);

    // With the queue empty the hook answers and sees the alert.
    QStringList seen;
    // The hook holds a reference to a local of this test, so it must not be called after the test
    // ends.
    CustomAlert::setAnswerHook([&](const CustomAlert &a) {
        seen = a.buttonTitles();
        return CustomAlert::secondButtonReturn;
    });
    EXPECT_EQ(alert->runModal(), 1001);
    EXPECT_EQ(seen, alert->buttonTitles());
}

TEST_F(AlertTest, ScriptedSheetCompletesOnceAfterThePresenterReturns) {
    CustomAlert::resetScripting();
    CustomAlert::scriptAnswer(CustomAlert::secondButtonReturn);
    QMainWindow window;
    std::vector<int> answers;
    CustomAlert::beginSheetModal(
        CustomAlert::alertWithMessage(QStringLiteral("m"), {m_ok, m_cancel}, QString(), CustomAlert::WarningStyle),
        &window, [&](int answer) { answers.push_back(answer); });
    // The callback does not run inside beginSheetModal, even though the answer is already known,
    // so a caller can finish its own work first.
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(waitUntil([&] { return !answers.empty(); }));
    // Gives a wrong second completion the chance to show up before the answers are compared.
    spinEventLoop(20);
    EXPECT_EQ(answers, std::vector<int>({1001}));
}

TEST_F(AlertTest, ShownSheetAnswersTheClickedButton) {
    CustomAlert::resetScripting();
    QMainWindow window;
    window.show();
    auto alert = CustomAlert::alertWithMessage(QStringLiteral("m"),
                                               {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                                               QString(), CustomAlert::WarningStyle);
    // Taken before the alert is moved away. A QPointer turns null when its object is deleted,
    // which the end of this test relies on.
    QPointer<CustomAlert> sheet = alert.get();
    const QPointer<QPushButton> third = alert->alertButtons()[2];
    std::vector<int> answers;
    CustomAlert::beginSheetModal(std::move(alert), &window, [&](int answer) { answers.push_back(answer); });
    // With nothing scripted the sheet stays open and the call returns at once, leaving the click
    // to this test.
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->parentWidget(), &window);
    // The answer is there as soon as click returns, with no event loop in between.
    third->click();
    EXPECT_EQ(answers, std::vector<int>({1002}));
    // The sheet is deleted through a deferred delete event. Sending those events here carries it
    // out, so that the check below can see the object gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull());
}

TEST_F(AlertTest, SheetEndedFromOutsideCompletesOnceWithoutAnswer) {
    CustomAlert::resetScripting();
    QMainWindow window;
    window.show();
    auto alert = CustomAlert::alertWithMessage(QStringLiteral("m"), {m_ok}, QString(), CustomAlert::WarningStyle);
    QPointer<CustomAlert> sheet = alert.get();
    std::vector<int> answers;
    CustomAlert::beginSheetModal(std::move(alert), &window, [&](int answer) { answers.push_back(answer); });
    // The sheet is closed twice, but only the first close may complete it. The answer is
    // stopResponse and not a button's value, although OK is the only button. The second call needs
    // the object to outlive the first, so deletion must not happen inside reject.
    sheet->reject();
    sheet->done(0);
    EXPECT_EQ(answers, std::vector<int>({CustomAlert::stopResponse}));
}
