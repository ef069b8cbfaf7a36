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
    ~DispatchQueue();

    DispatchQueue(const DispatchQueue &) = delete;
    DispatchQueue &operator=(const DispatchQueue &) = delete;

    const QString &label() const;

    void async(Task task);
    // Runs the task once the clock has moved on by at least ms milliseconds.
    void asyncAfter(qint64 ms, Task task);
    // Runs the task on this queue and waits for it. On the queue's own thread it runs at once,
    // where a plain wait could never end.
    void sync(const Task &task);

    bool isCurrent() const;
    static bool isMainThread();

private:
    struct Impl;
    DispatchQueue(QString label, bool isMain);
    std::unique_ptr<Impl> d;
};
