#include "EraseDataTask.h"

#include "DatabaseManager.h"
#include "EraseDataModel.h"
#include "LogModel.h"
#include "UnlockModel.h"

void EraseDataTask::execute() {
    // Each step ignores its own failures: the wipe always goes on and always ends by quitting.
    EraseDataModel &eraser = EraseDataModel::instance();
    DatabaseManager::instance().eraseData();
    eraser.runStep(EraseDataModel::Step::WebsiteIcons);
    UnlockModel::instance().eraseData();
    eraser.runStep(EraseDataModel::Step::AutofillService);
    LogModel::instance().eraseData();
    eraser.runStep(EraseDataModel::Step::Recents);
    eraser.runStep(EraseDataModel::Step::PasswordGenerator);
    eraser.runStep(EraseDataModel::Step::CompromisedPasswords);
    eraser.runStep(EraseDataModel::Step::SetupPlan);
    eraser.requestTermination();
}
