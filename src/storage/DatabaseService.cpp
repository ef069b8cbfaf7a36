/*
 * Schedules tasks on one serial queue per database and indexes the executors that carry them
 * twice, by posting order and by task code with database. An executor is listed before it is
 * queued; when its turn comes it runs and has itself unlisted through executorDidComplete().
 * Dropping a task only marks its executor, and the queued call still arrives to unlist it.
 * Quitting posts one last task to each existing queue and counts these down to the hook.
 */
#include "storage/DatabaseService.h"

#include "platform/NeverDestroyed.h"
#include "storage/TerminateAppTask.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

DatabaseService &DatabaseService::instance() {
    static NeverDestroyed<DatabaseService> service([] { return DatabaseService(); });
    return *service;
}

DatabaseService::DatabaseService() : m_terminateHook([] { QCoreApplication::quit(); }) {}

DatabaseService::~DatabaseService() = default;

void DatabaseService::postTask(std::shared_ptr<DatabaseServiceTask> task) {
    // Done before the new task is listed, or it would drop itself.
    if (task->removeDuplicatesStrategy() == Storage::DuplicateRule::Everything)
        removeAllTasks();
    auto executor = std::make_shared<DatabaseServiceExecutor>(task, *this);
    {
        std::lock_guard lock(m_listMutex);
        executor->setSequence(m_nextSequence++);
        m_executors.emplace(executor->sequence(), executor);
        m_executorsByTask[keyOf(*task)].insert(executor->sequence());
    }
    // The task starts strictly after its delay; whole milliseconds are what the queues count.
    // (A week bounds absurd delays; NaN and negative delays mean none.)
    const double delay = task->delay();
    // A delay of 0.2 becomes 1 ms, and one of 1e12 becomes 604800000 ms.
    const qint64 delayMs = delay > 0 ? qint64(std::ceil(std::min(delay, 7 * 24 * 3600e3))) : 0;
    // The closure shares ownership, so the executor outlives being unlisted early.
    queueForDatabaseName(task->databaseName()).asyncAfter(delayMs, [executor] { executor->executeTask(); });
}

bool DatabaseService::terminate() {
    if (!hasTasks())
        return true;
    // Only the first call posts terminate tasks; later ones, while the queues drain, just answer
    // false.
    if (m_terminating.exchange(true))
        return false;
    // The names are copied because postTask() takes m_queueMutex itself.
    QStringList names;
    {
        std::lock_guard lock(m_queueMutex);
        for (const auto &[name, queue] : m_queues)
            names << name;
    }
    // Set before the first post: a quick task could otherwise finish against a count that is not
    // there yet.
    m_pendingTerminateTasks.store(int(names.size()));
    for (const QString &name : names)
        postTask(std::make_shared<TerminateAppTask>(name, *this));
    return false;
}

bool DatabaseService::isTerminating() const {
    return m_terminating.load();
}

// Removed executors stay listed until their turn, so an entry alone proves nothing. A running task
// still counts, as it is marked only when its work is done.
bool DatabaseService::hasTasks() const {
    std::lock_guard lock(m_listMutex);
    return std::any_of(m_executors.begin(), m_executors.end(),
                       [](const auto &entry) { return !entry.second->isRemoved(); });
}

void DatabaseService::setTerminateHook(std::function<void()> hook) {
    std::lock_guard lock(m_hookMutex);
    m_terminateHook = std::move(hook);
}

void DatabaseService::removeTaskDuplicates(const DatabaseServiceTask &task) {
    std::lock_guard lock(m_listMutex);
    const auto bucket = m_executorsByTask.find(keyOf(task));
    if (bucket == m_executorsByTask.end())
        return;
    // Removed executors leave the bucket now; they are unlisted when their turn comes.
    for (auto sequence = bucket->second.begin(); sequence != bucket->second.end();) {
        // Each sequence in a bucket is also in m_executors, so at() finds it. The reverse does not
        // hold once duplicates have left their bucket.
        const auto &executor = m_executors.at(*sequence);
        if (executor->isTaskDuplicate(task)) {
            executor->removeTask();
            sequence = bucket->second.erase(sequence);
        } else {
            ++sequence;
        }
    }
}

void DatabaseService::removeAllTasks() {
    std::lock_guard lock(m_listMutex);
    for (const auto &entry : m_executors)
        entry.second->removeTask();
}

// Runs the waiting tasks on the calling thread in posting order, without regard to their delays.
// The search starts afresh each round because a task runs unlocked and may post or drop others.
// Terminate tasks are passed over, so one that calls this does not run itself.
void DatabaseService::executeAllTasksWithDatabaseName(const QString &databaseName) {
    for (;;) {
        std::shared_ptr<DatabaseServiceExecutor> next;
        {
            std::lock_guard lock(m_listMutex);
            const auto found = std::find_if(m_executors.begin(), m_executors.end(), [&](const auto &entry) {
                const DatabaseServiceExecutor &executor = *entry.second;
                return !executor.isRemoved() && executor.task()->what() != Storage::TaskCode::Terminate &&
                       executor.task()->databaseName() == databaseName;
            });
            if (found == m_executors.end())
                return;
            next = found->second;
        }
        next->executeTask();
    }
}

void DatabaseService::executorDidComplete(const std::shared_ptr<DatabaseServiceExecutor> &executor) {
    std::lock_guard lock(m_listMutex);
    const auto listed = m_executors.find(executor->sequence());
    // An executor that was run early comes here again at its queued turn and is no longer listed.
    if (listed == m_executors.end() || listed->second != executor)
        return;
    const auto bucket = m_executorsByTask.find(keyOf(*executor->task()));
    if (bucket != m_executorsByTask.end()) {
        bucket->second.erase(executor->sequence());
        if (bucket->second.empty())
            m_executorsByTask.erase(bucket);
    }
    m_executors.erase(listed);
}

// Queues are created on first use and not removed, so the reference stays valid after the lock is
// released.
DispatchQueue &DatabaseService::queueForDatabaseName(const QString &databaseName) {
    std::lock_guard lock(m_queueMutex);
    auto &queue = m_queues[databaseName];
    if (!queue)
        queue = std::make_unique<DispatchQueue>(Storage::queueLabelPrefix + databaseName);
    return *queue;
}

void DatabaseService::terminateTaskDidFinish() {
    // fetch_sub returns the value before the subtraction: with three queues the calls see 3, 2 and
    // 1, and only the last goes on.
    if (m_pendingTerminateTasks.fetch_sub(1) != 1)
        return;
    std::function<void()> hook;
    {
        std::lock_guard lock(m_hookMutex);
        hook = m_terminateHook;
    }
    if (hook)
        DispatchQueue::main().async(hook);
}
