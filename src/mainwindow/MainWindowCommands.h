#pragma once

#include <QString>

// Which main-window commands may run: the data commands wait while the current database
// synchronises, the password history needs a generated password.
class MainWindowCommands {
public:
    static bool isEnabled(const QString &command, bool isSyncing, qsizetype passwordHistoryCount);
};
