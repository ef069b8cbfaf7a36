/*
 * Process-wide registry of the functions that open the editor, the options and the windows behind
 * commands, kept in function-local statics so that each store is built on first use, even by a
 * caller running during static initialisation.
 */
#include "mainwindow/ui/MainWindowOpeners.h"

namespace {
MainWindowOpeners::EditorOpener &editor() {
    static MainWindowOpeners::EditorOpener opener;
    return opener;
}

QHash<QString, MainWindowOpeners::CommandOpener> &commands() {
    static QHash<QString, MainWindowOpeners::CommandOpener> openers;
    return openers;
}
MainWindowOpeners::OptionsOpener &options() {
    static MainWindowOpeners::OptionsOpener opener;
    return opener;
}
} // namespace

void MainWindowOpeners::setEditorOpener(EditorOpener opener) {
    editor() = std::move(opener);
}

const MainWindowOpeners::EditorOpener &MainWindowOpeners::editorOpener() {
    return editor();
}

void MainWindowOpeners::setCommandOpener(const QString &command, CommandOpener opener) {
    // An empty function unregisters the command, so the table holds callable openers only.
    if (opener)
        commands().insert(command, std::move(opener));
    else
        commands().remove(command);
}

MainWindowOpeners::CommandOpener MainWindowOpeners::commandOpener(const QString &command) {
    // An unregistered command yields an empty function; test it before calling, since calling it
    // throws.
    return commands().value(command);
}

void MainWindowOpeners::setOptionsOpener(OptionsOpener opener) {
    options() = std::move(opener);
}

const MainWindowOpeners::OptionsOpener &MainWindowOpeners::optionsOpener() {
    return options();
}
