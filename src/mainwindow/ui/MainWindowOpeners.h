#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <memory>

class EditCardModel;
class QWidget;

// Windows and sheets that the main window's commands open but that belong to folders above it or
// beside it (the card editor, the preferences, the generator, the cloud and database sheets). Each
// installs its opener here at start-up; a command with no opener stays disabled.
class MainWindowOpeners {
public:
    // Opens (or brings forward) the editor of the model's card; the main window is its parent.
    using EditorOpener = std::function<void(std::shared_ptr<EditCardModel> model, QWidget *mainWindow)>;
    // Opens whatever the command stands for on the main window.
    using CommandOpener = std::function<void(QWidget *mainWindow)>;

    static void setEditorOpener(EditorOpener opener);
    static const EditorOpener &editorOpener();

    static void setCommandOpener(const QString &command, CommandOpener opener);
    static CommandOpener commandOpener(const QString &command);

    // Shows the preferences window on a pane (0 databases, 5 automatic backup), as a child of the
    // main window. The "preferences" command opens it on the pane it shows last.
    using OptionsOpener = std::function<void(QWidget *mainWindow, int tab)>;
    static void setOptionsOpener(OptionsOpener opener);
    static const OptionsOpener &optionsOpener();
};
