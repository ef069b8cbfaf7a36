#pragma once

#include "mainwindow/ui/MainWindowOpeners.h"
#include "shell/ui/PreferencesWindowController.h"

// The composition root of the desktop program: the only code that plugs production pieces into
// the program's seams (see CoreWiring for the headless half) and that builds the windows which
// need pieces from folders above their own. install() ends by checking that no required seam was
// left empty.
namespace Composition {
// Everything the running program needs; its commands reach the running AppDelegate. Returns the
// names of required seams left empty (only in a release build; elsewhere that stops the program).
QStringList install();

// What the main window and the preferences window are built with.
MainWindowOpeners mainWindowOpeners();
PreferencesWindowController::Panes preferencesPanes();
} // namespace Composition
