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
#include "shell/WindowModel.h"
#include "shell/ui/PreferencesWindowController.h"
#include "storage/EraseDataModel.h"
#include "storage/ui/AutoBackupViewController.h"
#include "support/TestEnvironment.h"
#include "sync/CloudDriverRegistry.h"
#include "sync/DatabaseManager.h"
#include "sync/SyncNames.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace {
// The wiring main() runs, once for the whole program: a seam that is plugged nowhere stops here.
void wireAsTheProgramDoes() {
    static const QStringList missing = Composition::install();
    ASSERT_TRUE(missing.isEmpty()) << missing.join(u',').toStdString();
}
} // namespace

TEST(CompositionTest, TheProgramsInstallLeavesNoRequiredSeamEmpty) {
    wireAsTheProgramDoes();
    EXPECT_TRUE(SeamBase::missing().isEmpty()) << SeamBase::missing().join(u',').toStdString();
    QStringList names;
    for (const SeamBase *seam : SeamBase::all()) {
        names << QString::fromUtf8(seam->name());
        if (seam->isRequired()) {
            EXPECT_TRUE(seam->isPlugged()) << seam->name();
        }
    }
    // Every seam has a name of its own, so a report names the one that was left out.
    EXPECT_EQ(names.size(), QSet<QString>(names.begin(), names.end()).size()) << names.join(u',').toStdString();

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
    EXPECT_NE(
        qobject_cast<AutoBackupViewController *>(preferences->paneWidget(PreferencesWindowController::AutoBackupPane)),
        nullptr);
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
    WindowModel::instance().setPort(port);
    WindowModel::instance().unlock();
    Clock::setManual(1'700'000'000'000);
    LockModel::instance().setSettings({[] { return true; }, [] { return qint64(5); }});
    LockModel::instance().applicationWillResignActive();
    Clock::advance(1000);
    spinEventLoop(15);
    EXPECT_NE(dynamic_cast<LockedState *>(WindowModel::instance().state().get()), nullptr);
    WindowModel::instance().setPort(nullptr);

    SetupPlanModel::instance().undoAll();
    EraseDataModel::instance().runStep(EraseDataModel::Step::SetupPlan);
    EXPECT_TRUE(SetupPlanModel::instance().tasksToDo().isEmpty());
}
