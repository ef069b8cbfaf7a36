/*
 * Starts a one-shot delay when the application goes inactive and cancels it when the application
 * returns; if the delay runs out, the handler locks. The settings are read at each start, so a
 * change reaches the next timer and not a running one. Starting, stopping and firing all move the
 * generation on, which leaves earlier delayed calls without effect.
 */
#include "shell/LockModel.h"

#include "platform/DispatchQueue.h"
#include "platform/NeverDestroyed.h"
#include "shell/ShellNames.h"
#include "shell/WindowModel.h"

LockModel &LockModel::instance() {
    // The window model is looked up when the timer fires, not while this object is being built.
    static NeverDestroyed<LockModel> model(
        [] { return LockModel(LockSettings(), [] { WindowModel::instance().lockAutomatically(true); }); });
    return *model;
}

LockModel::LockModel(LockSettings settings, std::function<void()> autoLockHandler)
    : m_settings(std::move(settings)), m_autoLockHandler(std::move(autoLockHandler)),
      m_self(std::make_shared<LockModel *>(this)) {}

LockModel::~LockModel() = default;

void LockModel::setSettings(LockSettings settings) {
    m_settings = std::move(settings);
}

void LockModel::setAutoLockHandler(std::function<void()> handler) {
    m_autoLockHandler = std::move(handler);
}

void LockModel::applicationDidBecomeActive() {
    stopAutoLockTimer();
}

void LockModel::applicationWillResignActive() {
    startAutoLockTimer();
}

void LockModel::startAutoLockTimer() {
    stopAutoLockTimer();
    // An empty function counts as off, so settings without either answer start no timer.
    const bool lockOnLeaving = m_settings.isLockInBackground && m_settings.isLockInBackground();
    const qint64 minutes = m_settings.autoLock ? m_settings.autoLock() : 0;
    // A negative setting is as good as off; it must not lock the moment the application leaves.
    if (!lockOnLeaving && minutes <= 0)
        return;
    qint64 seconds = lockOnLeaving ? ShellNames::lockOnLeavingDelaySeconds : minutes * 60;
    // Raises the delay but does not shorten it: with 5 minutes set, 600 gives 600 seconds and 60
    // leaves 300. It lengthens the delay for locking on leaving too, yet cannot arm a timer that
    // is switched off.
    if (m_delayLockFor >= seconds)
        seconds = m_delayLockFor;
    m_timerRunning = true;
    const quint64 generation = m_generation;
    std::weak_ptr<LockModel *> self = m_self;
    DispatchQueue::main().asyncAfter(seconds * 1000, [self, generation] {
        // The lock fails once the model is destroyed, so the stored address is not used after
        // that.
        auto model = self.lock();
        if (!model || (*model)->m_generation != generation || !(*model)->m_timerRunning)
            return;
        (*model)->autoLockTimerDidFire();
    });
}

void LockModel::stopAutoLockTimer() {
    ++m_generation;
    m_timerRunning = false;
}

void LockModel::autoLockTimerDidFire() {
    // The timer is marked as stopped before the handler runs, so the handler sees it idle and may
    // start a new one.
    stopAutoLockTimer();
    if (m_autoLockHandler)
        m_autoLockHandler();
}
