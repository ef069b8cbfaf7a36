/*
 * Reaches the long-lived singletons one after another in a fixed order, and passes start-up and
 * quitting on to the autofill service.
 */
#include "shell/AppServices.h"

#include "autofill/AutofillService.h"
#include "foundation/PasswordStrengthModel.h"
#include "shell/AnalyticsModel.h"
#include "storage/AutoBackupModel.h"
#include "storage/CompromisedPasswordsModel.h"
#include "storage/SamePasswordsModel.h"
#include "sync/DatabaseManager.h"

void AppServices::createModels() {
    AnalyticsModel::instance();
    // Reaching the manager is not enough here: create() is a separate step, and it runs before the
    // password models are reached.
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
