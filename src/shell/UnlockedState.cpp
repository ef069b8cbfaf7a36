/*
 * Turns the unlocked state's transitions into port calls; showing the window is common to
 * entering, coming back and activation.
 */
#include "shell/UnlockedState.h"

#include "shell/ShellPort.h"

void UnlockedState::enter() {
    if (port().isApplicationHidden())
        return;
    // Sign-in bookkeeping and questions belong to the first entry; reenter() leaves them out.
    port().loginDidComplete();
    port().showMainWindow();
    if (port().shouldAskQuestions())
        port().askQuestions();
}

void UnlockedState::reenter() {
    port().showMainWindow();
}

void UnlockedState::exit() {
    port().hideMainWindow();
}

void UnlockedState::applicationDidBecomeActive() {
    port().autoLockDidBecomeActive();
    port().showMainWindow();
}

void UnlockedState::applicationWillResignActive() {
    port().autoLockWillResignActive();
}
