#include "app/CoreWiring.h"

#include "foundation/PasswordChecks.h"
#include "platform/KeychainStore.h"
#include "shell/LockModel.h"
#include "shell/SetupPlanModel.h"
#include "shell/ShellNames.h"
#include "storage/EraseDataModel.h"
#include "storage/RecentModel.h"
#include "storage/SamePasswordsModel.h"
#include "sync/Cloud.h"
#include "sync/CloudDriverRegistry.h"
#include "sync/DatabaseManager.h"
#include "sync/ICloudDriver.h"
#include "sync/SyncNames.h"
#include "tools/PasswordGenerator.h"

void CoreWiring::installLocal(std::shared_ptr<KeychainStore> keychain) {
    // Before any database model exists: accounts build their drivers, which read the keychain, as
    // the models are created.
    KeychainStore::sharedSeam.plug(std::move(keychain));
    CloudDriverRegistry::plug(SyncNames::Kind::icloud, CloudDriverRegistry::factoryOf<ICloudDriver>());
    installDatabaseList();

    PasswordChecks::sameCheckSeam.plug([] { return SamePasswordsModel::instance().sameCheck(); });

    using Step = EraseDataModel::Step;
    EraseDataModel::stepSeam(Step::Recents).plug([] { RecentModel::instance().eraseData(); });
    EraseDataModel::stepSeam(Step::PasswordGenerator).plug([] { PasswordGenerator::instance().eraseData(); });
    EraseDataModel::stepSeam(Step::SetupPlan).plug([] { SetupPlanModel::instance().eraseData(); });

    installLockDuringSignIn();
}

void CoreWiring::installLockDuringSignIn() {
    // Signing in to a cloud in the browser must not lock the application behind the user's back.
    Cloud::signInSeam.plug([](bool isAuthenticating) {
        LockModel::instance().setDelayLockFor(isAuthenticating ? ShellNames::cloudSignInLockDelaySeconds : 0);
    });
}
