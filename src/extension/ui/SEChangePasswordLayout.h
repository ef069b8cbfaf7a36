#pragma once

#include "autofill/AFAccount.h"
#include "extension/ui/SELayoutViewController.h"

class QLineEdit;
class QToolButton;
class StrengthIndicator;

// Records a new password for a known account on a change-password form: asks whether to save it in
// the application, then fills the form with the old and the new password either way.
class SEChangePasswordLayout : public SELayoutViewController {
    Q_OBJECT
public:
    explicit SEChangePasswordLayout(QWidget *parent = nullptr);

    // "account": the account whose password changes; taken anew on every push.
    void layoutDidPush(const QVariantMap &params) override;
    // From the question ("result") or the generator ("newPassword").
    void layoutDidPop(const QString &name, const QVariantMap &params) override;
    void viewWillAppear() override;
    void viewDidAppear() override;

    const AFAccount &account() const { return m_account; }
    const QString &theNewPassword() const { return m_theNewPassword; }
    void setTheNewPassword(const QString &password);
    bool isShowPassword() const { return m_isShowPassword; }
    void setShowCurrentPassword(bool show);

    void localizeView();
    void showCurrentPasswordButtonDidClick();
    void copyCurrentPasswordButtonDidClick();
    void generatePasswordButtonDidClick();
    void copyPasswordButtonDidClick();
    void changeButtonDidClick();
    void layoutDidPopFromQueryWithResult(bool result);

private:
    void setDefaultValues();
    void setCurrentPassword();

    bool m_viewLoaded = false;
    AFAccount m_account;
    QString m_theNewPassword;
    bool m_isShowPassword = false;
    QLabel *m_layoutTitleField = nullptr;
    QLabel *m_websitePromptField = nullptr;
    QLabel *m_websiteField = nullptr;
    QLabel *m_currentPasswordPromptField = nullptr;
    QLabel *m_currentPasswordField = nullptr;
    QToolButton *m_showCurrentPasswordButton = nullptr;
    QLabel *m_theNewPasswordPromptField = nullptr;
    QLineEdit *m_theNewPasswordField = nullptr;
    StrengthIndicator *m_strengthIndicator = nullptr;
    QPushButton *m_changeButton = nullptr;
    QPushButton *m_reportProblemButton = nullptr;
};
