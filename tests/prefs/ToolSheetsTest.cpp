/*
 * Drives the password, history, breach check and log sheets and the set-up plan views through
 * their real widgets, looked up by object name, and checks the models behind them. A sheet is
 * begun over the fixture's parent window, worked by clicks, then ended by a button or
 * cancelSheet(), which runs the completion callback. The password settings, generator history and
 * clipboard model are shared instances, so a test sets the values it relies on first. Expectations
 * that depend on queued work come after a spinEventLoop() call.
 */
#include "platform/UserDefaults.h"
#include "platform/ui/CustomAlert.h"
#include "shell/ClipboardModel.h"
#include "shell/SetupPlanModel.h"
#include "shell/ShellNames.h"
#include "shell/ui/CompromisedPasswordsSheetController.h"
#include "shell/ui/GeneratePasswordSheetController.h"
#include "shell/ui/HistorySheetController.h"
#include "shell/ui/LogSheetController.h"
#include "shell/ui/SetupPlanViewController.h"
#include "shell/ui/SetupProgressViewController.h"
#include "storage/CompromisedPasswordsModel.h"
#include "support/TestEnvironment.h"
#include "tools/PasswordGenerator.h"
#include "tools/PasswordSettings.h"
#include "tools/ToolsConstants.h"
#include "tools/ui/PasswordOptionsViewController.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QVariantMap>
#include <gtest/gtest.h>

using namespace ToolsConstants;

namespace {
class ToolSheetsTest : public testing::Test {
protected:
    void SetUp() override {
        m_parent.resize(400, 300);
        m_parent.show();
        // The generator is one shared instance, so entries from an earlier test would upset the
        // exact history counts checked below.
        PasswordGenerator::instance().clearHistory();
    }
    // Works for any controller with beginSheet() and dialog(). The callback writes to the fixture,
    // and counting rather than setting a flag also exposes a sheet that completes twice.
    template <class Sheet> QDialog *begin(Sheet *sheet) {
        sheet->beginSheet(&m_parent, [this] { ++m_completions; });
        return sheet->dialog();
    }
    // Reports a missing widget by name and returns null. EXPECT is used because a fatal ASSERT
    // cannot stand in a function that returns a value.
    template <class W> static W *child(QWidget *root, const char *name) {
        W *widget = root->findChild<W *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    QWidget m_parent;
    int m_completions = 0;
};
} // namespace

TEST_F(ToolSheetsTest, GeneratorSheetAcceptsIntoTheHistoryAndCancelLeavesNothing) {
    // Stored before the sheet is built, since the sheet takes its first password length from the
    // settings.
    PasswordSettings::instance().setPasswordLength(16);
    PasswordSettings::instance().setPasswordType(2);
    auto *sheet = new GeneratePasswordSheetController;
    // Empty means no password was accepted, which keeps a cancel apart from any string. The
    // callback fills it when the sheet completes.
    std::optional<QString> result;
    sheet->beginSheet(&m_parent, [&] { result = sheet->password(); });
    QDialog *dialog = sheet->dialog();
    auto *field = child<QLineEdit>(dialog, "passwordField");
    EXPECT_EQ(field->text().size(), 16);
    // Moving the slider makes a new password at once, so the field grows from 16 to 24 characters
    // before anything is accepted.
    child<QSlider>(dialog, "lengthSlider")->setValue(24);
    EXPECT_EQ(field->text().size(), 24);
    // Tried, not yet accepted: the stored length stays.
    EXPECT_EQ(PasswordSettings::instance().passwordLength(), 16);
    // Read before the click, because the accepted password must be the very one on show: the
    // result and the history are both compared with it, so generating another on OK would fail.
    const QString shown = field->text();
    child<QPushButton>(dialog, "okButton")->click();
    spinEventLoop(20);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, shown);
    EXPECT_EQ(PasswordGenerator::instance().history(), QStringList{shown});
    EXPECT_EQ(PasswordSettings::instance().passwordLength(), 24);

    auto *second = new GeneratePasswordSheetController;
    // A value that is neither empty nor the first password. The final check passes only if
    // cancelling runs the callback and password() then returns nothing.
    result = QStringLiteral("unset");
    second->beginSheet(&m_parent, [&] { result = second->password(); });
    child<QPushButton>(second->dialog(), "cancelButton")->click();
    spinEventLoop(20);
    EXPECT_FALSE(result);
    // Still the one entry from the first sheet: showing a password does not record it, accepting
    // does.
    EXPECT_EQ(PasswordGenerator::instance().history().size(), 1);
}

TEST_F(ToolSheetsTest, OptionsAreStoredAtOnceAndTheGeneratorFollowsThemOnReturn) {
    auto *sheet = new GeneratePasswordSheetController;
    QDialog *dialog = begin(sheet);
    child<QPushButton>(dialog, "optionsButton")->click();
    // The options are a page in the same dialog, not a second window, so the stack's current
    // widget tells which page is up.
    auto *content = qobject_cast<QStackedLayout *>(dialog->layout());
    ASSERT_TRUE(content);
    auto *options = qobject_cast<PasswordOptionsViewController *>(content->currentWidget());
    ASSERT_TRUE(options);
    auto *symbols = child<QLineEdit>(options, "symbolsField");
    symbols->clear();
    symbols->insert(QStringLiteral("#"));
    // Stands in for typing: textEdited is the signal for a user's edit, and the setting must
    // change on it without OK being pressed.
    Q_EMIT symbols->textEdited(symbols->text());
    EXPECT_EQ(PasswordSettings::instance().symbolsAlphabet(), QStringLiteral("#"));
    // Restoring has to reset both the stored alphabet and the field, or the page would show
    // something other than what is in force.
    child<QPushButton>(options, "restoreButton")->click();
    EXPECT_EQ(PasswordSettings::instance().symbolsAlphabet(), PasswordSettings::defaultSymbolsAlphabet);
    EXPECT_EQ(symbols->text(), PasswordSettings::defaultSymbolsAlphabet);
    child<QPushButton>(options, "okButton")->click();
    // OK on the options page only goes back to the generator. The sheet itself ends with
    // cancelSheet(), hence a single completion at the end.
    EXPECT_EQ(content->currentWidget(), sheet->generator());
    sheet->cancelSheet();
    spinEventLoop(20);
    EXPECT_EQ(m_completions, 1);
}

TEST_F(ToolSheetsTest, HistoryClearAsksAndOnlyTheFirstAnswerEmptiesIt) {
    PasswordGenerator::instance().addPasswordToHistory(QStringLiteral("first"));
    // The same password twice on purpose: the history keeps duplicates, so the list shows two
    // rows.
    PasswordGenerator::instance().addPasswordToHistory(QStringLiteral("first"));
    auto *sheet = new HistorySheetController;
    QDialog *dialog = begin(sheet);
    EXPECT_EQ(sheet->list()->count(), 2);

    // The answer has to be scripted before the click that raises the question. The second button
    // declines, so history and list keep both rows.
    CustomAlert::scriptAnswer(CustomAlert::secondButtonReturn);
    child<QPushButton>(dialog, "clearButton")->click();
    spinEventLoop(20);
    EXPECT_EQ(PasswordGenerator::instance().history().size(), 2);
    EXPECT_EQ(sheet->list()->count(), 2);

    CustomAlert::scriptAnswer(CustomAlert::firstButtonReturn);
    child<QPushButton>(dialog, "clearButton")->click();
    spinEventLoop(20);
    EXPECT_TRUE(PasswordGenerator::instance().history().isEmpty());
    EXPECT_EQ(sheet->list()->count(), 0);
    // With no rows left there is nothing to copy, so the button must be off.
    EXPECT_FALSE(child<QPushButton>(dialog, "copyButton")->isEnabled());
    EXPECT_EQ(m_completions, 0); // the sheet stays open
    sheet->cancelSheet();
}

TEST_F(ToolSheetsTest, BreachedSheetShowsProgressAndHidesItWhenTheRunFails) {
    QTemporaryDir dir;
    // A settings file of its own in a temporary folder keeps the model off the standard defaults.
    // The order of declaration matters too: the model is released before the defaults, and those
    // before the folder.
    UserDefaults defaults(dir.filePath(QStringLiteral("settings.conf")));
    const auto model = CompromisedPasswordsModel::create(defaults);
    // The sheet gets a plain pointer, so the test keeps ownership and the model has to stay alive
    // while the sheet uses it.
    auto *sheet = new CompromisedPasswordsSheetController(model.get());
    QDialog *dialog = begin(sheet);
    auto *bar = child<QProgressBar>(dialog, "progressIndicator");
    auto *cancel = child<QPushButton>(dialog, "cancelButton");
    EXPECT_TRUE(bar->isHidden());
    EXPECT_TRUE(cancel->isHidden());

    model->notifyUpdateSync(checkPasswordsProgressUpdate,
                            QVariantMap{{progressCurrentCardKey, qint64(7)}, {progressTotalCardsKey, qint64(8)}});
    EXPECT_FALSE(bar->isHidden());
    EXPECT_FALSE(cancel->isHidden());
    // 7 of 8 cards is 87.5 percent, and the sheet reports the whole part, 87.
    EXPECT_EQ(sheet->progress(), 87);

    QString alertTitle, alertText;
    // Answers with the first button and keeps the texts for checking. It stays set for the
    // completion alert further down, which overwrites alertText.
    CustomAlert::setAnswerHook([&](const CustomAlert &alert) {
        alertTitle = alert.text();
        alertText = alert.informativeText();
        return CustomAlert::firstButtonReturn;
    });
    model->notifyUpdateSync(checkPasswordsFailedUpdate, QStringLiteral("HTTP status 500"));
    spinEventLoop(20);
    EXPECT_EQ(alertTitle, QStringLiteral("Error"));
    EXPECT_EQ(alertText, QStringLiteral("HTTP status 500"));
    EXPECT_TRUE(bar->isHidden());
    // A failed run goes back to the idle look, so the next one does not start from the old 87.
    EXPECT_EQ(sheet->progress(), 0);

    model->notifyUpdateSync(checkPasswordsCompletedUpdate, qint64(0));
    spinEventLoop(20);
    // The failure text ends in "500", with no space before its last 0, so this holds only if
    // completion raised an alert of its own with the count 0.
    EXPECT_TRUE(alertText.endsWith(QStringLiteral(" 0")));
    child<QPushButton>(dialog, "closeButton")->click();
    spinEventLoop(20);
    EXPECT_EQ(m_completions, 1);
}

TEST_F(ToolSheetsTest, LogSheetCopiesTheWholeLogWithoutClearingIt) {
    auto *sheet = new LogSheetController(QStringLiteral("line one\nline two"));
    QDialog *dialog = begin(sheet);
    child<QPushButton>(dialog, "copy_text_button")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("line one\nline two"));
    // A running timer would later take the log off the clipboard, so copying it must not leave one
    // behind.
    EXPECT_FALSE(ClipboardModel::instance().isEmptyTimerRunning());
    sheet->cancelSheet();
}

TEST_F(ToolSheetsTest, SetupStripAndPanelFollowThePlan) {
    SetupPlanModel model(true);
    model.undoAll();
    SetupProgressViewController strip(&model);
    QStringList opened;
    // Captured by reference below, so changing it later changes what the cloud hook answers
    // without building the panel again.
    bool cloudOpens = false;
    // Each hook notes its call and then returns whether its window opened: "<<" binds tighter than
    // the comma, so the value after the comma is the result.
    SetupPlanViewController panel(
        {
            .importPasswords = [&](QWidget *) { return opened << QStringLiteral("import"), true; },
            .configureCloud = [&](QWidget *) { return opened << QStringLiteral("cloud"), cloudOpens; },
            .showOptions = [&](int pane) { return opened << QStringLiteral("pane %1").arg(pane), true; },
            .openMobileDownloadPage = [&] { return opened << QStringLiteral("mobile"), true; },
        },
        &model);
    spinEventLoop(20);
    EXPECT_FALSE(strip.isHidden());
    EXPECT_TRUE(panel.isHidden());
    // The strip ends with done over total: after undoAll() none of the eight tasks is done.
    EXPECT_TRUE(strip.text().endsWith(QStringLiteral(" 0/8")));

    model.setIsShowPlan(true);
    model.doAll();
    spinEventLoop(20);
    // The two views follow different things: the strip hides once no task is left, while the panel
    // shows because the plan was switched on, even with all tasks done.
    EXPECT_TRUE(strip.isHidden());
    EXPECT_FALSE(panel.isHidden());
    const QList<QCheckBox *> boxes = panel.findChildren<QCheckBox *>(QStringLiteral("checkBox"));
    ASSERT_EQ(boxes.size(), 8);
    for (QCheckBox *box : boxes)
        EXPECT_TRUE(box->isChecked());

    // Unticking a row opens the task again; its do button opens the task's window and ticks it
    // only once that window opened.
    boxes.at(1)->click();
    spinEventLoop(20);
    EXPECT_FALSE(model.isTaskDone(ShellNames::Task::cloudSync));
    EXPECT_FALSE(strip.isHidden());
    // Index 1 is the cloud row, the same position as the box unticked above.
    QPushButton *cloudDo = panel.findChildren<QPushButton *>(QStringLiteral("doButton")).at(1);
    cloudDo->click();
    spinEventLoop(20);
    EXPECT_EQ(opened, QStringList{QStringLiteral("cloud")});
    // The hook ran, as the record shows, but returned false, so the task must stay open.
    EXPECT_FALSE(model.isTaskDone(ShellNames::Task::cloudSync));
    cloudOpens = true;
    panel.findChildren<QPushButton *>(QStringLiteral("doButton")).at(1)->click();
    spinEventLoop(20);
    EXPECT_TRUE(model.isTaskDone(ShellNames::Task::cloudSync));
    EXPECT_TRUE(strip.isHidden());

    // Every task opens its own window: the backup task the backup pane.
    const QList<QPushButton *> doButtons = panel.findChildren<QPushButton *>(QStringLiteral("doButton"));
    // All tasks are done by now, yet their buttons must still work. The expected list has one
    // entry per row in panel order, and pane 1 appears twice, for the third and the last row.
    opened.clear();
    for (QPushButton *button : doButtons)
        button->click();
    EXPECT_EQ(opened, (QStringList{QStringLiteral("import"), QStringLiteral("cloud"), QStringLiteral("pane 1"),
                                   QStringLiteral("pane 4"), QStringLiteral("pane 2"), QStringLiteral("pane 5"),
                                   QStringLiteral("mobile"), QStringLiteral("pane 1")}));
    model.eraseData();
}
