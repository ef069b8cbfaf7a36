/*
 * Gives the time from the system clock or from a hand-set value, chosen by an atomic flag, and
 * calls the listeners after each change of mode or manual time. Reading the time takes no lock;
 * the mutex guards the listener map and the id counter.
 */
#include "platform/Clock.h"

#include <QDateTime>
#include <atomic>
#include <map>
#include <mutex>

namespace {
std::atomic<bool> manual{false};
std::atomic<qint64> manualNow{0};
std::mutex listenersMutex;
std::map<int, std::function<void()>> &listeners() {
    static std::map<int, std::function<void()>> map;
    return map;
}
int nextListenerId = 1;

void notifyListeners() {
    // Listeners run from a copy, outside the lock, so they may add or remove listeners. One
    // removed after the copy was taken can still be called once.
    std::map<int, std::function<void()>> copy;
    {
        std::lock_guard lock(listenersMutex);
        copy = listeners();
    }
    for (auto &[id, listener] : copy)
        listener();
}
} // namespace

qint64 Clock::nowMs() {
    if (manual.load(std::memory_order_acquire))
        return manualNow.load(std::memory_order_acquire);
    return QDateTime::currentMSecsSinceEpoch();
}

void Clock::setManual(qint64 ms) {
    // The value goes in before the flag: a reader that sees manual mode then also sees this time
    // and not an older one.
    manualNow.store(ms, std::memory_order_release);
    manual.store(true, std::memory_order_release);
    notifyListeners();
}

void Clock::advance(qint64 ms) {
    manualNow.fetch_add(ms, std::memory_order_acq_rel);
    notifyListeners();
}

void Clock::setReal() {
    manual.store(false, std::memory_order_release);
    notifyListeners();
}

bool Clock::isManual() {
    return manual.load(std::memory_order_acquire);
}

int Clock::addListener(std::function<void()> listener) {
    std::lock_guard lock(listenersMutex);
    int id = nextListenerId++;
    listeners().emplace(id, std::move(listener));
    return id;
}

void Clock::removeListener(int id) {
    std::lock_guard lock(listenersMutex);
    listeners().erase(id);
}
