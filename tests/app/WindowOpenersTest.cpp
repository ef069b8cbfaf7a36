#include "app/WindowOpeners.h"
#include "editor/EditCardPresenter.h"
#include "editor/ui/EditCardFieldCell.h"
#include "editor/ui/EditCardWindowController.h"
#include "mainwindow/MainWindowNames.h"
#include "mainwindow/ui/MainWindowController.h"
#include "mainwindow/ui/MainWindowOpeners.h"
#include "shell/ui/GeneratorPopoverView.h"
#include "shell/ui/MainWindowPresenter.h"

#include <gtest/gtest.h>
#include <memory>

namespace Command = MainWindowNames::Command;

// After start-up every command whose window lives beside the main window has its opener, and the
// editor has its pickers: a seam forgotten in the composition root leaves a command disabled.
TEST(WindowOpenersTest, StartUpInstallsEveryOpenerAndEditorHook) {
    MainWindowController::installPresenter();
    WindowOpeners::install();

    EXPECT_TRUE(MainWindowOpeners::editorOpener());
    EXPECT_TRUE(MainWindowOpeners::optionsOpener());
    for (const QString &command : {Command::addCard, Command::preferences, Command::generator, Command::passwordHistory,
                                   Command::checkPasswords})
        EXPECT_TRUE(MainWindowOpeners::commandOpener(command)) << command.toStdString();
    EXPECT_TRUE(EditCardWindowController::hasLabelsSheetHook());
    EXPECT_TRUE(EditCardWindowController::hasSymbolPickerHook());
    EXPECT_TRUE(EditCardPresenter::hasCreditCardSymbolHook());
    EXPECT_TRUE(MainWindowPresenter::installed().rateApp);

    // The editor's generator button gets the generator view, which hands over the accepted password.
    QString generated;
    std::unique_ptr<QWidget> content(
        EditCardFieldCell::generatorContent([&](const QString &password) { generated = password; }, [] {}));
    auto *popover = qobject_cast<GeneratorPopoverView *>(content.get());
    ASSERT_NE(popover, nullptr);
    popover->generator()->doneButtonDidClick();
    EXPECT_FALSE(generated.isEmpty());
    EXPECT_EQ(generated, popover->generator()->password());
}
