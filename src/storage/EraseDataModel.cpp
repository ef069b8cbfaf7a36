/*
 * Starts the wipe of the app's data, runs its single steps and asks the app to quit afterwards.
 * The wipe itself is an EraseDataTask, either queued on the database service or executed at once.
 * Steps and the quit request go through replaceable handlers.
 */
#include "storage/EraseDataModel.h"

#include "foundation/SettingsModel.h"
#include "platform/DispatchQueue.h"
#include "platform/NeverDestroyed.h"
#include "storage/DatabaseService.h"
#include "storage/EraseDataTask.h"

#include <QCoreApplication>

namespace {
using Step = std::function<void()>;
// In the order of EraseDataModel::Step.
Seam<Step> eraseSteps[] = {
    Seam<Step>("erase step: databases"),          Seam<Step>("erase step: website icons"),
    Seam<Step>("erase step: autofill service"),   Seam<Step>("erase step: recent items"),
    Seam<Step>("erase step: password generator"), Seam<Step>("erase step: compromised passwords"),
    Seam<Step>("erase step: setup plan"),
};
} // namespace

Seam<std::function<void()>> EraseDataModel::terminateRequestSeam("quit after erasing");

Seam<std::function<void()>> &EraseDataModel::stepSeam(Step step) {
    // The enum value is the array index, so a new step needs its entry at the same position.
    return eraseSteps[static_cast<int>(step)];
}

EraseDataModel &EraseDataModel::instance() {
    static NeverDestroyed<EraseDataModel> model([] { return EraseDataModel(); });
    return *model;
}

void EraseDataModel::eraseDataAsync(bool async) {
    auto task = std::make_shared<EraseDataTask>();
    if (async) {
        DatabaseService::instance().postTask(std::move(task));
        return;
    }
    // A save, synchronisation or backup still queued must not bring data back after the wipe.
    DatabaseService::instance().removeAllTasks();
    // Runs on the caller's thread, not through the service's queue.
    task->execute();
}

// A step without a handler does nothing, except the setup plan, whose list of open tasks is then
// emptied.
void EraseDataModel::runStep(Step step) {
    const std::function<void()> handler = stepSeam(step).copy();
    if (handler)
        handler();
    else if (step == Step::SetupPlan)
        SettingsModel::instance().setSetupPlanTasksToDo(QStringList());
}

void EraseDataModel::requestTermination() {
    std::function<void()> request = terminateRequestSeam.copy();
    if (!request) {
        request = [] {
            DatabaseService &service = DatabaseService::instance();
            // If the service refuses to terminate, the app keeps running.
            if (service.isTerminating() || service.terminate())
                QCoreApplication::quit();
        };
    }
    DispatchQueue::main().async(request);
}
