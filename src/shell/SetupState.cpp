/*
 * Shows the setup window on entry and closes it on exit.
 */
#include "shell/SetupState.h"

#include "shell/ShellPort.h"

void SetupState::enter() {
    port().showSetupWindow();
}

void SetupState::exit() {
    port().closeSetupWindow();
}
