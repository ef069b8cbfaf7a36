/*
 * Checks when a command is enabled, given whether a synchronisation runs and how many passwords
 * were generated, and which template id a value of the add menu stands for. The functions are
 * static and take their state as arguments, so no window is built.
 */
#include "mainwindow/MainWindowCommands.h"
#include "mainwindow/AddActionSet.h"
#include "mainwindow/MainWindowNames.h"

#include <gtest/gtest.h>

namespace Command = MainWindowNames::Command;

TEST(MainWindowCommandsTest, DataCommandsWaitWhileTheDatabaseSynchronises) {
    for (const QString &command :
         {Command::sync, Command::configureCloud, Command::eraseData, Command::importData, Command::exportData}) {
        EXPECT_TRUE(MainWindowCommands::isEnabled(command, false, 0)) << command.toStdString();
        EXPECT_FALSE(MainWindowCommands::isEnabled(command, true, 0)) << command.toStdString();
    }
    // Locking is the counterexample: it stays enabled during a synchronisation.
    EXPECT_TRUE(MainWindowCommands::isEnabled(Command::lock, true, 0));
}

TEST(MainWindowCommandsTest, PasswordHistoryNeedsAGeneratedPassword) {
    EXPECT_FALSE(MainWindowCommands::isEnabled(Command::passwordHistory, false, 0));
    EXPECT_TRUE(MainWindowCommands::isEnabled(Command::passwordHistory, true, 1));
}

TEST(MainWindowCommandsTest, AddMenuRowsMapToTemplates) {
    EXPECT_EQ(AddActionSet::templateIdByValue(QStringLiteral("add_web_account")), 102);
    EXPECT_EQ(AddActionSet::templateIdByValue(QStringLiteral("add_id_passport")), 105);
    // Zero is the answer for several different values, so a caller can't tell from it which one
    // was asked.
    EXPECT_EQ(AddActionSet::templateIdByValue(QStringLiteral("add_note")), 0);
    EXPECT_EQ(AddActionSet::templateIdByValue(QStringLiteral("add_another")), 0);
    EXPECT_EQ(AddActionSet::templateIdByValue(QStringLiteral("add_nothing")), 0);
    EXPECT_EQ(AddActionSet::images().at(2), QStringLiteral("add_totp_button_Template"));
}
