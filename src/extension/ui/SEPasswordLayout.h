/*
 * Declares the master password screen, which keeps one password string in step with a masked and a
 * plain field and locks its inputs while a password is being checked.
 */
#pragma once

#include "extension/ui/SELayoutViewController.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// Asks for the master password. OK with an empty password does nothing; a wrong one shows the error
// line for 1.5 seconds and keeps what was typed.
class SEPasswordLayout : public SELayoutViewController {
    Q_OBJECT
public:
    explicit SEPasswordLayout(QWidget *parent = nullptr);

    void layoutDidPush(const QVariantMap &params) override;
    void viewWillAppear() override;
    void viewDidAppear() override;
    void wrongPasswordDidEnter() override;

    bool isShowPassword() const { return m_isShowPassword; }
    void setIsShowPassword(bool show);
    bool isLayoutEnabled() const { return m_isLayoutEnabled; }
    // Also guards okButtonDidClick, which does nothing while this is false.
    void setIsLayoutEnabled(bool enabled);
    const QString &password() const { return m_password; }
    // Sets the text of both fields too, whichever is visible.
    void setPassword(const QString &password);

    void resetPassword();
    void localizeView();
    void okButtonDidClick();
    bool isErrorShown() const;

private:
    // The field that should get the focus: plain when the password is shown, otherwise masked.
    QLineEdit *visibleField() const;

    bool m_isShowPassword = false;
    bool m_isLayoutEnabled = true;
    // Follows the fields through textChanged; this copy is what goes to the model.
    QString m_password;
    QLabel *m_promptField = nullptr;
    QPushButton *m_okButton = nullptr;
    QCheckBox *m_showPasswordButton = nullptr;
    QLineEdit *m_secureField = nullptr;
    QLineEdit *m_textField = nullptr;
    QLabel *m_errorField = nullptr;
    QPushButton *m_helpButton = nullptr;
    QPushButton *m_optionsButton = nullptr;
    QTimer *m_errorTimer = nullptr;
};
