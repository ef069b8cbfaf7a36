#pragma once

// A window raised for a browser request (authorization, save password, change password). The state
// machine shows it above every other window while its request is answered; the window reports its
// end through the matching completion of WindowModel from its close handling.
class TopmostWindow {
public:
    virtual ~TopmostWindow() = default;

    virtual void showWindow() = 0;
    // One level above the floating "above_all" windows.
    virtual void setTopmostLevel() = 0;
    // Only the authorization window offers biometrics; the others ignore it.
    virtual void authenticateWithTouchID() {}
};
