#pragma once

#include "extension/ui/SELayoutViewController.h"

class QCheckBox;
class QComboBox;

// The extension's own settings: hide passwords, copy the one-time password after filling, what the
// application does with submitted logins; and the way to the password generator. Every change is
// saved at once.
class SEOptionsLayout : public SELayoutViewController {
    Q_OBJECT
public:
    explicit SEOptionsLayout(QWidget *parent = nullptr);

    void viewDidAppear() override;

    // The pop-up's row of a stored value: "off" 0, "auto" 2, anything else 1 ("ask").
    static int savePasswordsSetting(const QString &value);
    // Saves the value of the row: 0 "off", 2 "auto", any other "ask".
    static void setSavePasswordsSettingAtIndex(int index);

    const QString &savePasswords() const { return m_savePasswords; }
    // The user's choice in the pop-up.
    void setSavePasswords(const QString &value);

private:
    void localizeView();

    QString m_savePasswords;
    QLabel *m_layoutTitleField = nullptr;
    QCheckBox *m_hidePasswordsButton = nullptr;
    QCheckBox *m_theCopyOtpButton = nullptr;
    QLabel *m_savePasswordsPromptField = nullptr;
    QComboBox *m_savePasswordsPopup = nullptr;
    QPushButton *m_passwordGeneratorButton = nullptr;
};
