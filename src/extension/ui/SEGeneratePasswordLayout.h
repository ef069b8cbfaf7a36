#pragma once

#include "extension/ui/SELayoutViewController.h"
#include "tools/ui/GeneratePasswordViewController.h"

#include <QPointer>

// Shows the password generator and returns its password to the screen below under "newPassword" (the
// empty text on cancel). Opened from the options screen with "isCopyPassword", it also copies the
// password and its OK button reads "copy_button". Return accepts, Escape cancels.
class SEGeneratePasswordLayout : public SELayoutViewController, public GeneratePasswordViewControllerDelegate {
    Q_OBJECT
public:
    explicit SEGeneratePasswordLayout(QWidget *parent = nullptr);

    void layoutDidPush(const QVariantMap &params) override;
    void viewWillAppear() override;
    void viewDidAppear() override;

    bool isCopyPassword() const { return m_isCopyPassword; }
    const QString &password() const { return m_password; }
    GeneratePasswordViewController *generator() const { return m_generator; }
    // What shows now: the generator or its options.
    QWidget *currentChild() const { return m_child; }

    void passwordGeneratorDidGeneratePassword(const QString &password) override;
    void passwordGeneratorDidCancel() override;
    void passwordGeneratorControllerDidChange(QWidget *controller) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void viewDidLoad();

    bool m_isCopyPassword = false;
    QString m_password;
    GeneratePasswordViewController *m_generator = nullptr;
    QPointer<QWidget> m_child;
};
