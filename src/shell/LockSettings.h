#pragma once

#include <QtGlobal>
#include <functional>

// What auto-lock reads of the application settings, asked afresh each time the timer starts.
// Start-up points both at the settings model; until then the defaults hold: lock after 5 minutes
// in the background, not on leaving.
struct LockSettings {
    // "lock_at_exit": lock as soon as the application leaves the foreground.
    std::function<bool()> isLockInBackground = [] { return false; };
    // "auto_lock": minutes in the background before locking; 0 switches auto-lock off.
    std::function<qint64()> autoLock = [] { return qint64(5); };
};
