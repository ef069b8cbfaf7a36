#pragma once

#include "platform/DispatchQueue.h"
#include "storage/DatabaseServiceExecutor.h"
#include "storage/DatabaseServiceTask.h"

#include <QString>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

// Runs all work on database files: one serial queue per database (labelled "DatabaseService" + name),
// so that operations on one database never overlap while databases proceed in parallel. Tasks may
// be delayed (following Clock); when a task starts, queued tasks it makes redundant are dropped. At
// quit time every queue is drained before the application ends.
//
// Nothing on the main thread may wait for a task: a task may itself wait for the main thread.
class DatabaseService {
public:
    // The program's service. Tests may create services of their own.
    static DatabaseService &instance();

    DatabaseService();
    ~DatabaseService();
    DatabaseService(const DatabaseService &) = delete;
    DatabaseService &operator=(const DatabaseService &) = delete;

    // Lists the task and schedules it on its database's queue after its delay. Any thread.
    void postTask(std::shared_ptr<DatabaseServiceTask> task);

    // Called on the main thread when the user quits. True: quit now (nothing pending). False: quitting
    // must wait; the queues drain and the terminate hook runs on the main queue once they have.
    bool terminate();
    bool isTerminating() const;
    // Whether any listed task is still to run.
    bool hasTasks() const;

    // Runs on the main queue when draining has finished. By default it quits the Qt application.
    void setTerminateHook(std::function<void()> hook);

    // The steps the executors and terminate tasks use.
    void removeTaskDuplicates(const DatabaseServiceTask &task);
    void removeAllTasks();
    void executeAllTasksWithDatabaseName(const QString &databaseName);
    void executorDidComplete(const std::shared_ptr<DatabaseServiceExecutor> &executor);
    DispatchQueue &queueForDatabaseName(const QString &databaseName);
    void terminateTaskDidFinish();

private:
    // The listed executors by posting order, and the same by task code and database, so that dropping
    // duplicates and unlisting cost the same however many tasks wait (a delayed sync per edit, say).
    using TaskKey = std::pair<qint64, QString>;
    static TaskKey keyOf(const DatabaseServiceTask &task) { return {task.what(), task.databaseName()}; }

    mutable std::mutex m_listMutex; // over the lists; never held with m_queueMutex or while a task runs
    std::map<quint64, std::shared_ptr<DatabaseServiceExecutor>> m_executors;
    std::map<TaskKey, std::set<quint64>> m_executorsByTask;
    quint64 m_nextSequence = 0;

    std::mutex m_queueMutex; // over m_queues
    std::map<QString, std::unique_ptr<DispatchQueue>> m_queues;

    std::atomic<bool> m_terminating{false};
    std::atomic<int> m_pendingTerminateTasks{0};

    std::mutex m_hookMutex;
    std::function<void()> m_terminateHook;
};
