/*
 * Checks the program's real wiring from end to end: that the required seams are filled, that
 * windows get their real panes, that auto-lock reaches the window state, and that setup tasks open
 * what they promise. Each test calls wireAsTheProgramDoes() first, and the install itself runs
 * once. The models are shared instances that outlive a test, so the tests set the state they
 * depend on and put back or close what they leave behind.
 */
#include "app/Composition.h"
#include "RecordingShellPort.h"
#include "editor/ui/ManageDatabasesViewController.h"
#include "mainwindow/ui/MainWindowController.h"
#include "platform/Clock.h"
#include "platform/KeychainStore.h"
#include "platform/QtKeychainStore.h"
#include "platform/Seam.h"
#include "shell/AppServices.h"
#include "shell/LockModel.h"
#include "shell/LockedState.h"
#include "shell/SetupPlanModel.h"
#include "shell/ShellNames.h"
#include "shell/WindowModel.h"
#include "shell/ui/PreferencesWindowController.h"
#include "shell/ui/SetupPlanCell.h"
#include "storage/EraseDataModel.h"
#include "storage/ui/AutoBackupViewController.h"
#include "support/TestEnvironment.h"
#include "sync/CloudDriverRegistry.h"
#include "sync/DatabaseManager.h"
#include "sync/SyncNames.h"

#include <QDialog>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
// The wiring main() runs, once for the whole program: a seam that is plugged nowhere stops here.
void wireAsTheProgramDoes() {
    // The static keeps the result of the single install, so every later test checks the same list
    // again.
    static const QStringList missing = Composition::install();
    // ASSERT_TRUE returns from this helper alone, so a calling test still goes on after a failure
    // here.
    ASSERT_TRUE(missing.isEmpty()) << missing.join(u',').toStdString();
}
} // namespace

TEST(CompositionTest, TheProgramsInstallLeavesNoRequiredSeamEmpty) {
    wireAsTheProgramDoes();
    EXPECT_TRUE(SeamBase::missing().isEmpty()) << SeamBase::missing().join(u',').toStdString();
    QStringList names;
    for (const SeamBase *seam : SeamBase::all()) {
        names << QString::fromUtf8(seam->name());
        // Optional seams may stay empty; their names still count for the uniqueness check below.
        if (seam->isRequired()) {
            EXPECT_TRUE(seam->isPlugged()) << seam->name();
        }
    }
    // Every seam has a name of its own, so a report names the one that was left out.
    EXPECT_EQ(names.size(), QSet<QString>(names.begin(), names.end()).size()) << names.join(u',').toStdString();

    // The cast gives null for any other implementation, so this proves which keychain store was
    // plugged in, not just that there is one.
    EXPECT_NE(dynamic_cast<QtKeychainStore *>(KeychainStore::shared().get()), nullptr);
    for (const QString &kind : {SyncNames::Kind::dropbox, SyncNames::Kind::gdrive, SyncNames::Kind::msgraph,
                                SyncNames::Kind::webdav, SyncNames::Kind::icloud})
        EXPECT_TRUE(CloudDriverRegistry::hasDriver(kind)) << kind.toStdString();
}

// The windows built with the root's pieces are the real ones, checked by class.
TEST(CompositionTest, ThePreferencesWindowOfTheProgramShowsItsRealPanes) {
    wireAsTheProgramDoes();
    QPointer<MainWindowController> main = MainWindowController::instance(Composition::mainWindowOpeners());
    main->showWindow();
    main->showOptionsWithTab(PreferencesWindowController::AutoBackupPane);
    PreferencesWindowController *preferences = PreferencesWindowController::current();
    ASSERT_NE(preferences, nullptr);
    // A qobject_cast to the concrete class fails for a placeholder widget as well as for a missing
    // pane.
    EXPECT_NE(
        qobject_cast<AutoBackupViewController *>(preferences->paneWidget(PreferencesWindowController::AutoBackupPane)),
        nullptr);
    // The window is already open, so this second call has to move it to another pane.
    main->showOptionsWithTab(PreferencesWindowController::DatabasesPane);
    EXPECT_NE(qobject_cast<ManageDatabasesViewController *>(
                  preferences->paneWidget(PreferencesWindowController::DatabasesPane)),
              nullptr);
    preferences->close();
    main->close();
    spinEventLoop(20);
}

TEST(CompositionTest, TheAutoLockReachesTheStateMachineAndTheSetupPlanIsErased) {
    wireAsTheProgramDoes();
    AppServices::createModels();
    auto port = std::make_shared<RecordingShellPort>();
    // The recording port stands in for the real shell while the state changes.
    WindowModel::instance().setPort(port);
    // Starts from the unlocked state, so the locked state found at the end must come from the
    // auto-lock.
    WindowModel::instance().unlock();
    // With a manual clock the delay passes when the test says so, without real waiting.
    Clock::setManual(1'700'000'000'000);
    // Settings are given as functions; these two answer with fixed values, whatever the stored
    // preferences hold.
    LockModel::instance().setSettings({[] { return true; }, [] { return qint64(5); }});
    LockModel::instance().applicationWillResignActive();
    Clock::advance(1000);
    // Advancing the clock alone is not relied on: the event loop is run as well before the state
    // is read.
    spinEventLoop(15);
    EXPECT_NE(dynamic_cast<LockedState *>(WindowModel::instance().state().get()), nullptr);
    // Detached because the model outlives this test and its local port.
    WindowModel::instance().setPort(nullptr);

    // Puts the tasks back on the to-do list first; otherwise the list could be empty before the
    // erase step and the check would prove nothing.
    SetupPlanModel::instance().undoAll();
    EraseDataModel::instance().runStep(EraseDataModel::Step::SetupPlan);
    EXPECT_TRUE(SetupPlanModel::instance().tasksToDo().isEmpty());
}

// The setup plan of the program's main window: every task's Do opens its window, and a task is
// ticked only when its window opened (without a database there is no cloud to configure).
TEST(CompositionTest, EverySetupPlanTaskOpensItsWindowAndIsTickedOnlyThen) {
    wireAsTheProgramDoes();
    SetupPlanModel &plan = SetupPlanModel::instance();
    // Clears ticks left by earlier tests, so a tick seen below comes from this run.
    plan.undoAll();
    QPointer<MainWindowController> main = MainWindowController::instance(Composition::mainWindowOpeners());
    main->showWindow();
    spinEventLoop(20);
    const QList<SetupPlanCell *> cells = main->window()->findChildren<SetupPlanCell *>();
    // Cells and tasks are paired by index below, so the counts must match before the loop starts,
    // and the cells must come in the order of the tasks.
    ASSERT_EQ(cells.size(), plan.tasks().size());
    using Pane = PreferencesWindowController::Pane;
    // Tasks that lead to a preferences pane. Two of them share the security pane; tasks not listed
    // here are expected to open a dialog or nothing.
    const QMap<QString, int> panes{{ShellNames::Task::securitySettings, Pane::SecurityPane},
                                   {ShellNames::Task::autofill, Pane::AutofillPane},
                                   {ShellNames::Task::uiPreferences, Pane::OptionsPane},
                                   {ShellNames::Task::autoBackup, Pane::AutoBackupPane},
                                   {ShellNames::Task::touchId, Pane::SecurityPane}};
    for (int i = 0; i < cells.size(); ++i) {
        const QString task = plan.tasks().at(i).taskId();
        SCOPED_TRACE(task.toStdString());
        if (task == ShellNames::Task::installOnMobile)
            continue; // opens the browser
        auto *doButton = cells.at(i)->findChild<QPushButton *>(QStringLiteral("doButton"));
        ASSERT_TRUE(doButton);
        // Dialogs from earlier rounds may still be children of the window, so the ones present
        // before the click are remembered and left out of the search.
        const QList<QDialog *> dialogsBefore = main->window()->findChildren<QDialog *>();
        doButton->click();
        spinEventLoop(10);
        if (panes.contains(task)) {
            ASSERT_TRUE(PreferencesWindowController::current());
            EXPECT_EQ(PreferencesWindowController::current()->currentPaneIndex(), panes.value(task));
            EXPECT_TRUE(plan.isTaskDone(task));
        } else {
            // The import wizard, or the cloud sheet when there is a database to configure.
            QDialog *opened = nullptr;
            for (QDialog *dialog : main->window()->findChildren<QDialog *>())
                if (!dialogsBefore.contains(dialog) && dialog->isVisible())
                    opened = dialog;
            if (task == ShellNames::Task::importPasswords) {
                EXPECT_TRUE(opened) << "the import wizard did not open";
            }
            // Holds in both directions. A dialog without a tick fails, and so does a tick without
            // a dialog; a cloud task that opens nothing must stay undone.
            EXPECT_EQ(plan.isTaskDone(task), opened != nullptr) << "ticked only when its window opened";
            // Closed before the next round, so an open dialog cannot block the next button.
            if (opened)
                opened->reject();
            spinEventLoop(10);
        }
    }
    // Asked again here, since the preferences window exists only if one of the tasks opened it.
    if (PreferencesWindowController::current())
        PreferencesWindowController::current()->close();
    main->close();
    spinEventLoop(20);
    // Leaves the shared plan with its tasks done instead of the mixed state the loop produced.
    plan.doAll();
}
