#include "storage/EraseDataModel.h"

#include "foundation/SettingsModel.h"
#include "platform/DispatchQueue.h"
#include "platform/NeverDestroyed.h"
#include "storage/DatabaseService.h"
#include "storage/EraseDataTask.h"

#include <QCoreApplication>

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
    task->execute();
}

void EraseDataModel::setStep(Step step, std::function<void()> handler) {
    std::lock_guard lock(m_mutex);
    if (handler)
        m_steps[step] = std::move(handler);
    else
        m_steps.erase(step);
}

void EraseDataModel::runStep(Step step) {
    std::function<void()> handler;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_steps.find(step);
        if (found != m_steps.end())
            handler = found->second;
    }
    if (handler)
        handler();
    else if (step == Step::SetupPlan)
        SettingsModel::instance().setSetupPlanTasksToDo(QStringList());
}

void EraseDataModel::setTerminateRequest(std::function<void()> request) {
    std::lock_guard lock(m_mutex);
    m_terminateRequest = std::move(request);
}

void EraseDataModel::requestTermination() {
    std::function<void()> request;
    {
        std::lock_guard lock(m_mutex);
        request = m_terminateRequest;
    }
    if (!request) {
        request = [] {
            DatabaseService &service = DatabaseService::instance();
            if (service.isTerminating() || service.terminate())
                QCoreApplication::quit();
        };
    }
    DispatchQueue::main().async(request);
}

bool EraseDataModel::hasStep(Step step) {
    std::lock_guard lock(m_mutex);
    return m_steps.count(step) > 0;
}

bool EraseDataModel::hasTerminateRequest() {
    std::lock_guard lock(m_mutex);
    return static_cast<bool>(m_terminateRequest);
}
