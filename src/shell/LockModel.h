#pragma once

#include "shell/LockSettings.h"

#include <QtGlobal>
#include <functional>
#include <memory>

// Locks the application after it has stayed in the background for the configured time. The
// timer runs only while the unlocked application is inactive; main thread only.
class LockModel {
public:
    static LockModel &instance();

    // Tests make their own; the application uses instance(), which locks through the window model.
    explicit LockModel(LockSettings settings = LockSettings(), std::function<void()> autoLockHandler = {});
    ~LockModel();
    LockModel(const LockModel &) = delete;
    LockModel &operator=(const LockModel &) = delete;

    void setSettings(LockSettings settings);
    // Runs when the timer fires; the window model locks automatically from it.
    void setAutoLockHandler(std::function<void()> handler);
    bool hasAutoLockHandler() const { return static_cast<bool>(m_autoLockHandler); }

    // The least auto-lock delay in seconds for timers started from now on; 0 for none. A running
    // timer keeps its time.
    qint32 delayLockFor() const { return m_delayLockFor; }
    void setDelayLockFor(qint32 seconds) { m_delayLockFor = seconds; }

    void applicationDidBecomeActive();
    void applicationWillResignActive();

    void startAutoLockTimer();
    void stopAutoLockTimer();
    bool isAutoLockTimerRunning() const { return m_timerRunning; }

private:
    void autoLockTimerDidFire();

    LockSettings m_settings;
    std::function<void()> m_autoLockHandler;
    qint32 m_delayLockFor = 0;
    bool m_timerRunning = false;
    // A timer is cancelled by moving on the generation; its delayed call then finds itself stale.
    quint64 m_generation = 0;
    std::shared_ptr<LockModel *> m_self;
};
