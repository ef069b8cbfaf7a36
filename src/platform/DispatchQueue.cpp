#include "platform/DispatchQueue.h"

#include "platform/Clock.h"
#include "platform/NeverDestroyed.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <thread>

namespace {
// The state of the serial queue whose worker runs on this thread; compared, never dereferenced.
thread_local const void *currentQueue = nullptr;
} // namespace

struct DispatchQueue::Impl : std::enable_shared_from_this<DispatchQueue::Impl> {
    QString label;
    bool isMain = false;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Task> ready;
    std::multimap<qint64, Task> delayed; // by due time; equal times keep their order
    bool stopping = false;
    std::thread worker;
    int clockListener = 0;
    qint64 timerDue = -1; // main queue only, touched on the main thread

    void promoteDue(qint64 now) {
        while (!delayed.empty() && delayed.begin()->first <= now) {
            ready.push_back(std::move(delayed.begin()->second));
            delayed.erase(delayed.begin());
        }
    }

    // Serial queues: the worker's loop. The caller holds a reference, so the state outlives a
    // work item that destroys the queue object.
    void runWorker() {
        currentQueue = this;
        std::unique_lock lock(mutex);
        for (;;) {
            promoteDue(Clock::nowMs());
            if (stopping)
                return;
            if (!ready.empty()) {
                Task task = std::move(ready.front());
                ready.pop_front();
                lock.unlock();
                task();
                task = nullptr; // release captures outside the lock
                lock.lock();
                continue;
            }
            if (delayed.empty() || Clock::isManual()) {
                wake.wait(lock);
            } else {
                qint64 wait = delayed.begin()->first - Clock::nowMs();
                wake.wait_for(lock, std::chrono::milliseconds(qMax<qint64>(wait, 1)));
            }
        }
    }

    // Serial queues: false when the queue is stopping, and the task is dropped.
    bool enqueue(Task task) {
        {
            std::lock_guard lock(mutex);
            if (stopping)
                return false;
            ready.push_back(std::move(task));
        }
        wake.notify_one();
        return true;
    }

    // Main queue: runs what is due on the main thread and arranges the next run.
    void pumpMain() {
        std::deque<Task> due;
        qint64 next = -1;
        {
            std::lock_guard lock(mutex);
            promoteDue(Clock::nowMs());
            due.swap(ready);
            if (!delayed.empty())
                next = delayed.begin()->first;
        }
        for (Task &task : due)
            task();
        // One timer for the earliest delayed item; a stale timer only causes a harmless pump.
        if (next >= 0 && !Clock::isManual() && (timerDue < 0 || next < timerDue)) {
            timerDue = next;
            qint64 wait = qMax<qint64>(next - Clock::nowMs(), 0);
            QTimer::singleShot(std::chrono::milliseconds(wait), QCoreApplication::instance(),
                               [self = shared_from_this()] {
                                   self->timerDue = -1;
                                   self->pumpMain();
                               });
        }
    }

    void postPump() {
        if (auto *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [self = shared_from_this()] { self->pumpMain(); }, Qt::QueuedConnection);
    }
};

DispatchQueue &DispatchQueue::main() {
    static NeverDestroyed<DispatchQueue> queue([] { return DispatchQueue(QStringLiteral("main"), true); });
    return *queue;
}

DispatchQueue::DispatchQueue(QString label) : DispatchQueue(std::move(label), false) {}

DispatchQueue::DispatchQueue(QString label, bool isMain) : m_impl(std::make_shared<Impl>()) {
    m_impl->label = std::move(label);
    m_impl->isMain = isMain;
    // A notification may still be on its way while the queue is destroyed: it finds nothing then.
    std::weak_ptr<Impl> weak = m_impl;
    if (isMain) {
        m_impl->clockListener = Clock::addListener([weak] {
            if (auto impl = weak.lock())
                impl->postPump();
        });
    } else {
        m_impl->clockListener = Clock::addListener([weak] {
            if (auto impl = weak.lock()) {
                std::lock_guard lock(impl->mutex);
                impl->wake.notify_all();
            }
        });
        m_impl->worker = std::thread([impl = m_impl] { impl->runWorker(); });
    }
}

DispatchQueue::~DispatchQueue() {
    Clock::removeListener(m_impl->clockListener);
    if (m_impl->isMain)
        return;
    {
        std::deque<Task> droppedReady;
        std::multimap<qint64, Task> droppedDelayed;
        {
            std::lock_guard lock(m_impl->mutex);
            m_impl->stopping = true;
            droppedReady.swap(m_impl->ready);
            droppedDelayed.swap(m_impl->delayed);
        }
        m_impl->wake.notify_all();
        // Dropped outside the lock, as their captures may reach this queue again, and before the
        // wait for the running item, which may itself wait for one of them (a sync() caller).
    }
    // From one of its own work items the worker cannot be joined; it ends after that item.
    if (m_impl->worker.get_id() == std::this_thread::get_id())
        m_impl->worker.detach();
    else if (m_impl->worker.joinable())
        m_impl->worker.join();
}

const QString &DispatchQueue::label() const {
    return m_impl->label;
}

void DispatchQueue::async(Task task) {
    if (m_impl->isMain) {
        if (auto *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
        return;
    }
    m_impl->enqueue(std::move(task));
}

void DispatchQueue::asyncAfter(qint64 ms, Task task) {
    if (ms <= 0) {
        async(std::move(task));
        return;
    }
    {
        std::lock_guard lock(m_impl->mutex);
        if (m_impl->stopping)
            return;
        m_impl->delayed.emplace(Clock::nowMs() + ms, std::move(task));
    }
    if (m_impl->isMain)
        m_impl->postPump();
    else
        m_impl->wake.notify_one();
}

void DispatchQueue::sync(const Task &task) {
    if (isCurrent()) {
        task();
        return;
    }
    // The work item owns the promise: if the queue drops the item unrun, the broken promise still
    // ends the wait.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    Task item = [&task, done = std::move(done)] {
        task();
        done->set_value();
    };
    if (m_impl->isMain) {
        auto *app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(app, std::move(item), Qt::QueuedConnection);
    } else if (!m_impl->enqueue(std::move(item))) {
        return;
    }
    finished.wait();
}

bool DispatchQueue::isCurrent() const {
    if (m_impl->isMain)
        return isMainThread();
    return currentQueue == m_impl.get();
}

bool DispatchQueue::isMainThread() {
    auto *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}
