#pragma once

#include "support/ManagerFixture.h"

#include "foundation/FoundationNames.h"
#include "foundation/SettingsModel.h"
#include "platform/UserDefaults.h"
#include "storage/StorageConstants.h"

#include <QDateTime>

// The program's list of databases over a private folder (ManagerTest), with the settings and the
// unlock bookkeeping that earlier tests of the same process left behind put back to their defaults.
class AppStateTest : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        UserDefaults &defaults = UserDefaults::standard();
        for (const QString &key :
             {SettingsKey::backupInterval, SettingsKey::backupLocation, SettingsKey::backupLocationBookmark,
              SettingsKey::lastBackupTime, SettingsKey::lastBackupFailed, SettingsKey::passwordAttempts,
              SettingsKey::fastUnlock, SettingsKey::requirePassword, SettingsKey::defaultDatabase,
              SettingsKey::defaultLabel, SettingsKey::lastUsedLabel, SettingsKey::setupTasksToDo,
              Storage::UnlockKey::wrongPasswordAttempts, Storage::UnlockKey::fastUnlockFailed,
              Storage::UnlockKey::lastPasswordRequest})
            defaults.removeObject(key);
        defaults.synchronize();
        spinEventLoop(10);
    }

    static SettingsModel &settings() { return SettingsModel::instance(); }
    static QDateTime at(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms); }
    static constexpr qint64 dayMs = 86400 * 1000;

    // An extra database, created with the password and loaded.
    std::shared_ptr<DatabaseModel> createExtra(const QString &name) {
        EXPECT_TRUE(manager().createExtraDatabaseWithName(name, password));
        finishAllTasks();
        return manager().databaseModelByName(name);
    }
};
