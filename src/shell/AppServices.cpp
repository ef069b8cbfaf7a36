#include "shell/AppServices.h"

#include "autofill/AutofillService.h"
#include "foundation/PasswordChecks.h"
#include "foundation/PasswordStrengthModel.h"
#include "platform/KeychainStore.h"
#include "shell/AnalyticsModel.h"
#include "shell/LockModel.h"
#include "shell/SetupPlanModel.h"
#include "shell/WindowModel.h"
#include "storage/AutoBackupModel.h"
#include "storage/CompromisedPasswordsModel.h"
#include "storage/EraseDataModel.h"
#include "storage/LabelListModel.h"
#include "storage/RecentModel.h"
#include "storage/SamePasswordsModel.h"
#include "sync/DatabaseManager.h"
#include "sync/DropboxDriver.h"
#include "sync/EntryStateModel.h"
#include "sync/GDriveDriver.h"
#include "sync/ICloudDriver.h"
#include "sync/MsGraphDriver.h"
#include "sync/WebDavDriver.h"
#include "tools/PasswordGenerator.h"

void AppServices::install(std::shared_ptr<KeychainStore> keychain) {
    // Before any database model exists: accounts build their drivers, which read the keychain, as
    // the models are created.
    KeychainStore::setShared(std::move(keychain));
    DropboxDriver::registerDriver();
    GDriveDriver::registerDriver();
    MsGraphDriver::registerDriver();
    WebDavDriver::registerDriver();
    ICloudDriver::registerDriver();

    PasswordChecks::setCompromisedPasswordCheck(
        [](const XCard &card) { return CompromisedPasswordsModel::instance().cardHasCompromisedPassword(card); });
    PasswordChecks::setSamePasswordCheck(
        [](const XCard &card) { return SamePasswordsModel::instance().hasSamePassword(card); });

    EraseDataModel &eraser = EraseDataModel::instance();
    using Step = EraseDataModel::Step;
    eraser.setStep(Step::Recents, [] { RecentModel::instance().eraseData(); });
    eraser.setStep(Step::PasswordGenerator, [] { PasswordGenerator::instance().eraseData(); });
    eraser.setStep(Step::CompromisedPasswords, [] { CompromisedPasswordsModel::instance().eraseData(); });
    eraser.setStep(Step::SetupPlan, [] { SetupPlanModel::instance().eraseData(); });
    eraser.setStep(Step::AutofillService, [] { AutofillService::instance().eraseData(); });

    EntryStateModel::instance().setLabelList(
        [](qint32 labelId) { LabelListModel::instance().setCurrentLabelId(labelId); },
        [] { return LabelListModel::instance().currentLabelId(); });

    LockModel::instance().setAutoLockHandler([] { WindowModel::instance().lockAutomatically(true); });
}

void AppServices::createModels() {
    AnalyticsModel::instance();
    DatabaseManager::instance().create();
    CompromisedPasswordsModel::instance();
    SamePasswordsModel::instance();
    PasswordStrengthModel::instance();
    AutoBackupModel::instance();
}

void AppServices::startAutofillService() {
    AutofillService::instance().start();
}

void AppServices::stopAutofillService() {
    // Stops the server and drops every token.
    AutofillService::instance().applicationWillTerminate();
}
