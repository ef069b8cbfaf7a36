#include "app/CoreWiring.h"

#include "autofill/AutofillService.h"
#include "foundation/PasswordChecks.h"
#include "platform/KeychainStore.h"
#include "shell/LockModel.h"
#include "shell/SetupPlanModel.h"
#include "shell/ShellNames.h"
#include "storage/CompromisedPasswordsModel.h"
#include "storage/EraseDataModel.h"
#include "storage/RecentModel.h"
#include "storage/SamePasswordsModel.h"
#include "sync/Cloud.h"
#include "sync/CloudDriverRegistry.h"
#include "sync/DatabaseManager.h"
#include "sync/DropboxDriver.h"
#include "sync/GDriveDriver.h"
#include "sync/ICloudDriver.h"
#include "sync/MsGraphDriver.h"
#include "sync/SyncNames.h"
#include "sync/WebDavDriver.h"
#include "tools/PasswordGenerator.h"

void CoreWiring::install(std::shared_ptr<KeychainStore> keychain) {
    // Before any database model exists: accounts build their drivers, which read the keychain, as
    // the models are created.
    KeychainStore::sharedSeam.plug(std::move(keychain));
    CloudDriverRegistry::plug(SyncNames::Kind::dropbox, CloudDriverRegistry::factoryOf<DropboxDriver>());
    CloudDriverRegistry::plug(SyncNames::Kind::gdrive, CloudDriverRegistry::factoryOf<GDriveDriver>());
    CloudDriverRegistry::plug(SyncNames::Kind::msgraph, CloudDriverRegistry::factoryOf<MsGraphDriver>());
    CloudDriverRegistry::plug(SyncNames::Kind::webdav, CloudDriverRegistry::factoryOf<WebDavDriver>());
    CloudDriverRegistry::plug(SyncNames::Kind::icloud, CloudDriverRegistry::factoryOf<ICloudDriver>());
    installDatabaseList();

    PasswordChecks::compromisedCheckSeam.plug([] { return CompromisedPasswordsModel::instance().compromisedCheck(); });
    PasswordChecks::sameCheckSeam.plug([] { return SamePasswordsModel::instance().sameCheck(); });

    using Step = EraseDataModel::Step;
    EraseDataModel::stepSeam(Step::AutofillService).plug([] { AutofillService::instance().eraseData(); });
    EraseDataModel::stepSeam(Step::Recents).plug([] { RecentModel::instance().eraseData(); });
    EraseDataModel::stepSeam(Step::PasswordGenerator).plug([] { PasswordGenerator::instance().eraseData(); });
    EraseDataModel::stepSeam(Step::CompromisedPasswords).plug([] {
        CompromisedPasswordsModel::instance().eraseData();
    });
    EraseDataModel::stepSeam(Step::SetupPlan).plug([] { SetupPlanModel::instance().eraseData(); });

    installLockDuringSignIn();
}

void CoreWiring::installLockDuringSignIn() {
    // Signing in to a cloud in the browser must not lock the application behind the user's back.
    Cloud::signInSeam.plug([](bool isAuthenticating) {
        LockModel::instance().setDelayLockFor(isAuthenticating ? ShellNames::cloudSignInLockDelaySeconds : 0);
    });
}
