/*
 * Decides from the command's name and the two values the caller passes in; it looks up no state
 * itself.
 */
#include "mainwindow/MainWindowCommands.h"

#include "mainwindow/MainWindowNames.h"

bool MainWindowCommands::isEnabled(const QString &command, bool isSyncing, qsizetype passwordHistoryCount) {
    namespace Command = MainWindowNames::Command;
    if (command == Command::sync || command == Command::configureCloud || command == Command::eraseData ||
        command == Command::importData || command == Command::exportData)
        return !isSyncing;
    if (command == Command::passwordHistory)
        return passwordHistoryCount > 0;
    // Commands not named above are enabled, and so is an unknown name.
    return true;
}
