#pragma once

#include "shell/AuthorizationViewModel.h"

#include <QWidget>
#include <memory>

class BackgroundView;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Receives the outcome of the authorization view.
class AuthorizationViewControllerDelegate {
public:
    virtual ~AuthorizationViewControllerDelegate() = default;
    virtual void validPasswordDidEnter() = 0;
    // Only typed passwords are reported; wrong biometric or fast-unlock ones are not.
    virtual void wrongPasswordDidEnter() = 0;
};

// The view that proves the user may open the main database: the master password, or the first or
// last four characters of it when fast unlock is on and the password is at hand, or biometrics.
// Hosted by the lock window and the browser authorization window. Its logic is AuthorizationViewModel.
class AuthorizationViewController : public QWidget {
    Q_OBJECT
public:
    // touchIDSetting: whether the host's biometric setting is on.
    AuthorizationViewController(bool shouldLoadExtraDatabases, bool touchIDSetting,
                                AuthorizationViewControllerDelegate *delegate, QWidget *parent = nullptr);
    ~AuthorizationViewController() override;

    // Puts the keyboard focus into the visible field.
    void focus();
    bool shouldAuthenticateWithTouchID() const;
    void authenticateWithTouchID();
    // The host window closes: cancel biometrics, stop following a load.
    void windowWillClose();

    bool isFastUnlockLayout() const;
    void showPasswordLayout();
    void showFastUnlockLayout();

    void okButtonDidClick();

private:
    // The background and text colour chosen in the appearance pane.
    void applyLockScreenLook();
    void localizeView();
    void updateTouchIDButton();
    void touchIDButtonDidClick();
    void helpButtonDidClick();
    void showInternalError(qint64 code);

    bool m_touchIDSetting;
    AuthorizationViewControllerDelegate *m_delegate;
    std::shared_ptr<AuthorizationViewModel> m_model;

    BackgroundView *m_backgroundView = nullptr;
    QWidget *m_passwordView = nullptr;
    QWidget *m_fastUnlockView = nullptr;
    QLabel *m_titleField = nullptr;
    QLabel *m_passwordPrompt = nullptr;
    QLabel *m_fastUnlockPrompt = nullptr;
    QLineEdit *m_passwordSecureField = nullptr;
    QLineEdit *m_fastUnlockSecureField = nullptr;
    QCheckBox *m_showPasswordButton = nullptr;
    QPushButton *m_touchIDButton = nullptr;
    QPushButton *m_helpButton = nullptr;
    QPushButton *m_okButton = nullptr;
};
