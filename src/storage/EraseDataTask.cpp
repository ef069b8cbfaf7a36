#include "storage/EraseDataTask.h"

#include "foundation/LogModel.h"
#include "platform/DispatchQueue.h"
#include "storage/EraseDataModel.h"
#include "storage/UnlockModel.h"

void EraseDataTask::execute() {
    // The models it resets (database models, their cloud accounts and card models) belong to the
    // main thread; posted, the task keeps the main database's queue while the main thread wipes.
    if (!DispatchQueue::isMainThread()) {
        DispatchQueue::main().sync([this] { execute(); });
        return;
    }
    // Each step ignores its own failures: the wipe always goes on and always ends by quitting.
    EraseDataModel &eraser = EraseDataModel::instance();
    eraser.runStep(EraseDataModel::Step::Databases);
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
