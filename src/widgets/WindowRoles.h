#pragma once

class QWidget;

// Every top-level window names its kind in its window role (WM_WINDOW_ROLE on X11), so that window
// rules, accessibility tools and scripts tell windows apart even when their titles are equal: a
// window or sheet controller names its window after the controller's class, any other window
// (an alert, a file chooser, a dialog of its own class) after its widget's class.
namespace WindowRoles {
// Tags the window with the class of the controller that owns it, when it has no role yet.
void tagWithControllerClass(QWidget *window, const char *className);
// From now on, every top-level window shown without a role takes its widget's class name, and every
// window keeps its role when it is shown again on a new native window.
void tagEveryWindow();
} // namespace WindowRoles
