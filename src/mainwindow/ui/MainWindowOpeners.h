#pragma once

#include "platform/Required.h"

#include <functional>
#include <memory>

class EditCardModel;
class QWidget;

// The windows and sheets that the main window's commands open but that live in folders above it
// (the card editor, the template picker, the database sheets, the preferences with their panes).
// The main window is built with all of them; one left out does not compile.
struct MainWindowOpeners {
    // Opens (or brings forward) the editor of the model's card; the main window is its parent.
    using EditorOpener = std::function<void(std::shared_ptr<EditCardModel> model, QWidget *mainWindow)>;
    // Opens whatever the command stands for on the main window.
    using CommandOpener = std::function<void(QWidget *mainWindow)>;
    // Shows the preferences window on a pane (0 databases, 5 automatic backup) as a child of the
    // main window; a pane below 0 keeps the pane an open window shows.
    using OptionsOpener = std::function<void(QWidget *mainWindow, int pane)>;

    Required<EditorOpener> editor;
    // The template picker of "add card".
    Required<CommandOpener> addCard;
    Required<CommandOpener> changePassword;
    Required<CommandOpener> databaseInfo;
    Required<OptionsOpener> preferences;
};
