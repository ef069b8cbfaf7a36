#pragma once

#include "extension/ui/SELayoutViewController.h"

#include <QMenu>
#include <QPointer>

class QLineEdit;
class QToolButton;
class StrengthIndicator;

// Makes a new web account for the page from a title, a login and a password, sends it to the
// application and fills it in (or shows it where the page has no form). The fields start from the
// page's title and what the page's inputs already hold, once per run.
class SEAddAccountLayout : public SELayoutViewController {
    Q_OBJECT
public:
    explicit SEAddAccountLayout(QWidget *parent = nullptr);

    // A non-empty "newPassword" from the generator becomes the password.
    void layoutDidPop(const QString &name, const QVariantMap &params) override;
    void viewWillAppear() override;
    void viewDidAppear() override;
    void showInsertLoginPopupWithLogins(const QStringList &logins) override;

    const QString &login() const { return m_login; }
    void setLogin(const QString &login);
    const QString &password() const { return m_password; }
    void setPassword(const QString &password);
    bool hasStar() const { return m_hasStar; }
    // The menu of recent logins while it is open.
    QMenu *insertLoginMenu() const { return m_insertLoginMenu; }

    void localizeView();
    void starButtonDidClick();
    void insertLoginButtonDidClick();
    void insertLogin(const QString &login);
    void generatePasswordButtonDidClick();
    void addButtonDidClick();

private:
    void setDefaultValues();
    void updateAddButton();

    bool m_viewLoaded = false;
    QString m_login;
    QString m_password;
    bool m_hasStar = false;
    QLabel *m_layoutTitleField = nullptr;
    QLabel *m_titlePromptField = nullptr;
    QLineEdit *m_titleField = nullptr;
    QToolButton *m_starButton = nullptr;
    QLabel *m_loginPromptField = nullptr;
    QLineEdit *m_loginField = nullptr;
    QToolButton *m_insertLoginButton = nullptr;
    QLabel *m_passwordPromptField = nullptr;
    QLineEdit *m_passwordField = nullptr;
    QToolButton *m_generatePasswordButton = nullptr;
    StrengthIndicator *m_strengthIndicator = nullptr;
    QPushButton *m_addButton = nullptr;
    QPointer<QMenu> m_insertLoginMenu;
};
