#pragma once

// Connects the main window's commands to the windows that live beside it or above it (the card
// editor, the template picker, the preferences and their sheets), and gives the editor its
// pickers. Called once at start-up, before the main window is built.
class WindowOpeners {
public:
    static void install();
};
