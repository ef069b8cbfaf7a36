#pragma once

#include "widgets/BaseWindowController.h"

class QLabel;
class QPlainTextEdit;

// The about window: version, the maker's links, translators and credits, the rating, privacy and
// log buttons. One window at a time; the next request after a close builds a new one.
class AboutWindowController : public BaseWindowController {
    Q_OBJECT
public:
    static AboutWindowController *instance();
    static AboutWindowController *current();
    // Shows the about window, building it when none is open.
    static void showAbout();

    void ratingDidClick();
    void privacyButtonDidClick();
    void showLogButtonDidClick();

protected:
    QWidget *loadWindow() override;
    void windowWillClose() override;
};
