#include "storage/DatabaseService.h"

#include "storage/TerminateAppTask.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

DatabaseService &DatabaseService::instance() {
    // Never destroyed: its queues may still be busy when static objects are torn down at exit.
    static DatabaseService *service = new DatabaseService;
    return *service;
}

DatabaseService::DatabaseService() : terminateHook_([] { QCoreApplication::quit(); }) {}

DatabaseService::~DatabaseService() = default;

void DatabaseService::postTask(std::shared_ptr<DatabaseServiceTask> task) {
    if (task->removeDuplicatesStrategy() == Storage::DuplicateRule::Everything)
        removeAllTasks();
    auto executor = std::make_shared<DatabaseServiceExecutor>(task, *this);
    {
        std::lock_guard lock(listMutex_);
        executors_.push_back(executor);
    }
    // The task starts strictly after its delay; whole milliseconds are what the queues count.
    // (A week bounds absurd delays; NaN and negative delays mean none.)
    const double delay = task->delay();
    const qint64 delayMs = delay > 0 ? qint64(std::ceil(std::min(delay, 7 * 24 * 3600e3))) : 0;
    queueForDatabaseName(task->databaseName()).asyncAfter(delayMs, [executor] { executor->executeTask(); });
}

bool DatabaseService::terminate() {
    if (!hasTasks())
        return true;
    if (terminating_.exchange(true))
        return false;
    QStringList names;
    {
        std::lock_guard lock(queueMutex_);
        for (const auto &[name, queue] : queues_)
            names << name;
    }
    pendingTerminateTasks_.store(int(names.size()));
    for (const QString &name : names)
        postTask(std::make_shared<TerminateAppTask>(name, *this));
    return false;
}

bool DatabaseService::isTerminating() const {
    return terminating_.load();
}

bool DatabaseService::hasTasks() const {
    std::lock_guard lock(listMutex_);
    return std::any_of(executors_.begin(), executors_.end(),
                       [](const auto &executor) { return !executor->isRemoved(); });
}

void DatabaseService::setTerminateHook(std::function<void()> hook) {
    std::lock_guard lock(hookMutex_);
    terminateHook_ = std::move(hook);
}

void DatabaseService::removeTaskDuplicates(const DatabaseServiceTask &task) {
    std::lock_guard lock(listMutex_);
    for (const auto &executor : executors_) {
        if (executor->isTaskDuplicate(task))
            executor->removeTask();
    }
}

void DatabaseService::removeAllTasks() {
    std::lock_guard lock(listMutex_);
    for (const auto &executor : executors_)
        executor->removeTask();
}

void DatabaseService::executeAllTasksWithDatabaseName(const QString &databaseName) {
    for (;;) {
        std::shared_ptr<DatabaseServiceExecutor> next;
        {
            std::lock_guard lock(listMutex_);
            const auto found = std::find_if(executors_.begin(), executors_.end(), [&](const auto &executor) {
                return !executor->isRemoved() && executor->task()->what() != Storage::TaskCode::Terminate &&
                       executor->task()->databaseName() == databaseName;
            });
            if (found == executors_.end())
                return;
            next = *found;
        }
        next->executeTask();
    }
}

void DatabaseService::executorDidComplete(const std::shared_ptr<DatabaseServiceExecutor> &executor) {
    std::lock_guard lock(listMutex_);
    executors_.erase(std::remove(executors_.begin(), executors_.end(), executor), executors_.end());
}

DispatchQueue &DatabaseService::queueForDatabaseName(const QString &databaseName) {
    std::lock_guard lock(queueMutex_);
    auto &queue = queues_[databaseName];
    if (!queue)
        queue = std::make_unique<DispatchQueue>(Storage::queueLabelPrefix + databaseName);
    return *queue;
}

void DatabaseService::terminateTaskDidFinish() {
    if (pendingTerminateTasks_.fetch_sub(1) != 1)
        return;
    std::function<void()> hook;
    {
        std::lock_guard lock(hookMutex_);
        hook = terminateHook_;
    }
    if (hook)
        DispatchQueue::main().async(hook);
}
