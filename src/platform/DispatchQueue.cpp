#include "platform/DispatchQueue.h"

#include "platform/Clock.h"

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
thread_local const DispatchQueue *currentQueue = nullptr;
}

struct DispatchQueue::Impl {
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

    void runWorker(const DispatchQueue *self) {
        currentQueue = self;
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
            QTimer::singleShot(std::chrono::milliseconds(wait), QCoreApplication::instance(), [this] {
                timerDue = -1;
                pumpMain();
            });
        }
    }

    void postPump() {
        if (auto *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [this] { pumpMain(); }, Qt::QueuedConnection);
    }
};

DispatchQueue &DispatchQueue::main() {
    static DispatchQueue queue(QStringLiteral("main"), true);
    return queue;
}

DispatchQueue::DispatchQueue(QString label) : DispatchQueue(std::move(label), false) {}

DispatchQueue::DispatchQueue(QString label, bool isMain) : d(std::make_unique<Impl>()) {
    d->label = std::move(label);
    d->isMain = isMain;
    Impl *impl = d.get();
    if (isMain) {
        d->clockListener = Clock::addListener([impl] { impl->postPump(); });
    } else {
        d->clockListener = Clock::addListener([impl] {
            std::lock_guard lock(impl->mutex);
            impl->wake.notify_all();
        });
        d->worker = std::thread([impl, this] { impl->runWorker(this); });
    }
}

DispatchQueue::~DispatchQueue() {
    Clock::removeListener(d->clockListener);
    if (d->isMain)
        return;
    {
        std::lock_guard lock(d->mutex);
        d->stopping = true;
        d->ready.clear();
        d->delayed.clear();
    }
    d->wake.notify_all();
    if (d->worker.get_id() == std::this_thread::get_id())
        d->worker.detach();
    else if (d->worker.joinable())
        d->worker.join();
}

const QString &DispatchQueue::label() const {
    return d->label;
}

void DispatchQueue::async(Task task) {
    if (d->isMain) {
        if (auto *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
        return;
    }
    {
        std::lock_guard lock(d->mutex);
        if (d->stopping)
            return;
        d->ready.push_back(std::move(task));
    }
    d->wake.notify_one();
}

void DispatchQueue::asyncAfter(qint64 ms, Task task) {
    if (ms <= 0) {
        async(std::move(task));
        return;
    }
    {
        std::lock_guard lock(d->mutex);
        if (d->stopping)
            return;
        d->delayed.emplace(Clock::nowMs() + ms, std::move(task));
    }
    if (d->isMain)
        d->postPump();
    else
        d->wake.notify_one();
}

void DispatchQueue::sync(const Task &task) {
    if (isCurrent()) {
        task();
        return;
    }
    std::promise<void> done;
    async([&task, &done] {
        task();
        done.set_value();
    });
    done.get_future().wait();
}

bool DispatchQueue::isCurrent() const {
    if (d->isMain)
        return isMainThread();
    return currentQueue == this;
}

bool DispatchQueue::isMainThread() {
    auto *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}
