#pragma once

#include "platform/Required.h"
#include "platform/Seam.h"

#include <functional>

class RootWindowController;

// How the shell reaches the main window, which lives in a folder above it; plugged in at start-up.
struct MainWindowPresenter {
    // Builds the window on first use and shows it.
    Required<std::function<void()>> show;
    // The following act only on a window that exists.
    Required<std::function<void()>> hide;
    Required<std::function<void()>> askQuestions;
    // The open main window, or none: the window that child windows such as preferences belong to.
    Required<std::function<RootWindowController *()>> current;
    // Considers asking for a rating, after a window closed.
    Required<std::function<void()>> rateApp;

    static Seam<MainWindowPresenter> seam;
    // The plugged presenter, or none (a test without the main window).
    static const MainWindowPresenter *plugged();
};
