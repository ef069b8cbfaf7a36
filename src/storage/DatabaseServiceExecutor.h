#pragma once

#include "storage/DatabaseServiceTask.h"

#include <atomic>
#include <memory>

class DatabaseService;

// Carries one posted task through DatabaseService: it may be marked removed while it waits, and
// runs its task at most once.
class DatabaseServiceExecutor : public std::enable_shared_from_this<DatabaseServiceExecutor> {
public:
    DatabaseServiceExecutor(std::shared_ptr<DatabaseServiceTask> task, DatabaseService &service);

    const std::shared_ptr<DatabaseServiceTask> &task() const { return m_task; }
    // The place in posting order the service gave it.
    quint64 sequence() const { return m_sequence; }
    void setSequence(quint64 sequence) { m_sequence = sequence; }
    bool isRemoved() const { return m_removed.load(); }
    void removeTask() { m_removed.store(true); }

    // Runs the task unless it was removed (first dropping its duplicates under rule 1), then marks
    // it removed and unlists it. Called on the task's database queue.
    void executeTask();
    // A different task with the same code and database name.
    bool isTaskDuplicate(const DatabaseServiceTask &other) const;

private:
    std::shared_ptr<DatabaseServiceTask> m_task;
    DatabaseService &m_service;
    std::atomic<bool> m_removed{false};
    quint64 m_sequence = 0;
};
