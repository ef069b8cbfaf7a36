/*
 * Defines the main window seam and reports an unplugged one as null.
 */
#include "shell/ui/MainWindowPresenter.h"

Seam<MainWindowPresenter> MainWindowPresenter::seam("main window presenter");

const MainWindowPresenter *MainWindowPresenter::plugged() {
    return seam.isPlugged() ? &seam.get() : nullptr;
}
