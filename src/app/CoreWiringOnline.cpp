// The half of the headless wiring that reaches the network (the cloud drivers, the breached-password
// check, the autofill server, the platform's reachability), in a file of its own: a process that
// calls only installLocal() links none of it and loads no network library.
#include "app/CoreWiring.h"

#include "autofill/AutofillService.h"
#include "foundation/PasswordChecks.h"
#include "platform/NetworkReachability.h"
#include "platform/Reachability.h"
#include "storage/CompromisedPasswordsModel.h"
#include "storage/EraseDataModel.h"
#include "sync/CloudDriverRegistry.h"
#include "sync/DropboxDriver.h"
#include "sync/GDriveDriver.h"
#include "sync/MsGraphDriver.h"
#include "sync/SyncNames.h"
#include "sync/WebDavDriver.h"

void CoreWiring::install(std::shared_ptr<KeychainStore> keychain) {
    installLocal(std::move(keychain));
    installOnline();
}

void CoreWiring::installOnline() {
    CloudDriverRegistry::plug(SyncNames::Kind::dropbox, CloudDriverRegistry::factoryOf<DropboxDriver>());
    CloudDriverRegistry::plug(SyncNames::Kind::gdrive, CloudDriverRegistry::factoryOf<GDriveDriver>());
    CloudDriverRegistry::plug(SyncNames::Kind::msgraph, CloudDriverRegistry::factoryOf<MsGraphDriver>());
    CloudDriverRegistry::plug(SyncNames::Kind::webdav, CloudDriverRegistry::factoryOf<WebDavDriver>());
    Reachability::platformSeam.plug(&NetworkReachability::isReachable);

    PasswordChecks::compromisedCheckSeam.plug([] { return CompromisedPasswordsModel::instance().compromisedCheck(); });

    using Step = EraseDataModel::Step;
    EraseDataModel::stepSeam(Step::AutofillService).plug([] { AutofillService::instance().eraseData(); });
    EraseDataModel::stepSeam(Step::CompromisedPasswords).plug([] {
        CompromisedPasswordsModel::instance().eraseData();
    });
}
