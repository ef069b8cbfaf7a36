#pragma once

#include "shell/ui/AuthorizationViewController.h"
#include "shell/ui/RootWindowController.h"

#include <QPointer>

// The window shown while the application is locked. It hosts the authorization view, unlocks when
// the view accepts a password, counts wrong typed passwords and, from the third, offers to erase
// all data. Each lock gets a fresh window: the instance is dropped when its window closes.
class LockWindowController : public RootWindowController, public AuthorizationViewControllerDelegate {
    Q_OBJECT
public:
    static LockWindowController *instance();
    // The current instance, or none.
    static LockWindowController *current();

    LockWindowController();
    ~LockWindowController() override;

    void showWindow() override;
    void authenticateWithTouchID() override;
    AuthorizationViewController *contentController() const { return m_contentController; }

    void validPasswordDidEnter() override;
    void wrongPasswordDidEnter() override;
    void login();
    void showWrongPasswordError();
    void eraseData();
    void confirmEraseData();

protected:
    QWidget *loadWindow() override;
    void windowWillClose() override;

private:
    QPointer<AuthorizationViewController> m_contentController;
};
