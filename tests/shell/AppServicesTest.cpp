#include "shell/AppServices.h"
#include "RecordingShellPort.h"
#include "foundation/PasswordChecks.h"
#include "platform/Clock.h"
#include "platform/KeychainStore.h"
#include "platform/QtKeychainStore.h"
#include "shell/DesktopServices.h"
#include "shell/LockModel.h"
#include "shell/LockedState.h"
#include "shell/SetupPlanModel.h"
#include "shell/WindowModel.h"
#include "storage/EraseDataModel.h"
#include "support/TestEnvironment.h"
#include "sync/CloudDriverRegistry.h"
#include "sync/DatabaseManager.h"
#include "sync/EntryStateModel.h"
#include "sync/SyncNames.h"

#include <gtest/gtest.h>

// Start-up in the test's private home: every seam that defaults to an inert stand-in must hold the
// production object afterwards. A service forgotten in the composition root fails here.
TEST(AppServicesTest, EverySeamHoldsItsProductionObject) {
    DesktopServices::install();
    AppServices::createModels();

    EXPECT_NE(dynamic_cast<QtKeychainStore *>(KeychainStore::shared().get()), nullptr);
    for (const QString &kind : {SyncNames::Kind::dropbox, SyncNames::Kind::gdrive, SyncNames::Kind::msgraph,
                                SyncNames::Kind::webdav, SyncNames::Kind::icloud})
        EXPECT_TRUE(CloudDriverRegistry::hasDriver(kind)) << kind.toStdString();
    EXPECT_TRUE(PasswordChecks::hasCompromisedPasswordCheck());
    EXPECT_TRUE(PasswordChecks::hasSamePasswordCheck());
    using Step = EraseDataModel::Step;
    for (const Step step : {Step::AutofillService, Step::Recents, Step::PasswordGenerator, Step::CompromisedPasswords,
                            Step::SetupPlan, Step::WebsiteIcons})
        EXPECT_TRUE(EraseDataModel::instance().hasStep(step)) << int(step);
    EXPECT_TRUE(EntryStateModel::instance().hasLabelList());
    EXPECT_NE(DatabaseManager::instance().mainDatabaseModel(), nullptr);

    // The auto-lock handler reaches the application's state machine.
    ASSERT_TRUE(LockModel::instance().hasAutoLockHandler());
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

    // The set-up plan's erase step empties the plan of the running model.
    SetupPlanModel::instance().undoAll();
    EraseDataModel::instance().runStep(Step::SetupPlan);
    EXPECT_TRUE(SetupPlanModel::instance().tasksToDo().isEmpty());
}
