#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

// A queue of work items. main() runs its work on the Qt event loop of the main thread; any other
// queue is serial, with one worker thread of its own, named by its label. Delays follow Clock, so
// delayed work moves with a test's manual clock.
class DispatchQueue {
public:
    using Task = std::function<void()>;

    static DispatchQueue &main();

    explicit DispatchQueue(QString label);
    // Waits for the running work item, drops the work still queued and ends the worker thread.
    // Destroying a queue from one of its own work items is allowed: the worker then finishes that
    // item and ends on its own.
    ~DispatchQueue();

    DispatchQueue(const DispatchQueue &) = delete;
    DispatchQueue &operator=(const DispatchQueue &) = delete;

    const QString &label() const;

    void async(Task task);
    // Runs the task once the clock has moved on by at least ms milliseconds.
    void asyncAfter(qint64 ms, Task task);
    // Runs the task on this queue and waits for it. On the queue's own thread it runs at once,
    // where a plain wait could never end. On a queue that is being destroyed it returns at once
    // without running the task.
    void sync(const Task &task);

    bool isCurrent() const;
    static bool isMainThread();

private:
    struct Impl;
    DispatchQueue(QString label, bool isMain);
    // Shared with the worker thread and the clock listener, which may both outlive the queue
    // object by the rest of a work item or one notification.
    std::shared_ptr<Impl> m_impl;
};
