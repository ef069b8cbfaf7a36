#pragma once

#include <memory>

class DatabaseModel;
class QWidget;

// The dialogue that changes a loaded database's master password over a window: the current
// password first (it must equal the one in memory), then the new one twice; then the database is
// re-encrypted, the extra database's password card follows and the user is told to change it on
// the other devices too. A sheet ended from outside (auto-lock) takes its Cancel path: nothing
// changes.
class ChangePasswordUtils {
public:
    static void changeDatabasePassword(const std::shared_ptr<DatabaseModel> &databaseModel, QWidget *window);
};
