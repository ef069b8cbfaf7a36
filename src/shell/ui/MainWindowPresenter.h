#pragma once

#include <functional>

class RootWindowController;

// How the shell reaches the main window, which lives in a folder above it. The composition root
// installs the real one; until then every call does nothing.
struct MainWindowPresenter {
    // Builds the window on first use and shows it.
    std::function<void()> show;
    // The following act only on a window that exists.
    std::function<void()> hide;
    std::function<void()> askQuestions;
    // The open main window, or none: the window that child windows such as preferences belong to.
    std::function<RootWindowController *()> current;
    // Considers asking for a rating, after a window closed.
    std::function<void()> rateApp;

    static void install(MainWindowPresenter presenter);
    static const MainWindowPresenter &installed();
};
