#pragma once

#include "foundation/SettingsModel.h"

#include <QtGlobal>
#include <functional>

// What auto-lock reads of the application settings, asked afresh each time the timer starts.
// By default both read the application settings; tests put in their own answers.
struct LockSettings {
    // "lock_at_exit": lock as soon as the application leaves the foreground.
    std::function<bool()> isLockInBackground = [] { return SettingsModel::instance().isLockInBackground(); };
    // "auto_lock": minutes in the background before locking; 0 switches auto-lock off.
    std::function<qint64()> autoLock = [] { return SettingsModel::instance().autoLock(); };
};
