#pragma once

#include <functional>

// How the shell reaches the main window, which lives in a folder above it. The composition root
// installs the real one; until then every call does nothing.
struct MainWindowPresenter {
    // Builds the window on first use and shows it.
    std::function<void()> show;
    // The following act only on a window that exists.
    std::function<void()> hide;
    std::function<void()> askQuestions;

    static void install(MainWindowPresenter presenter);
    static const MainWindowPresenter &installed();
};
