#pragma once

#include "widgets/SheetController.h"

#include <QString>
#include <memory>
#include <optional>

class LocalModel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for an existing password (to load an extra database, confirm an export, prove the current
// password, enter a cloud copy's password). It checks nothing: password() is what the user entered,
// none after Cancel. With a database model whose password is at hand, biometrics can stand in.
class EnterPasswordSheetController : public SheetController {
    Q_OBJECT
public:
    EnterPasswordSheetController(const QString &prompt, std::shared_ptr<LocalModel> databaseModel,
                                 QObject *parent = nullptr);
    // Without a database: the title is shown instead of its name.
    EnterPasswordSheetController(const QString &prompt, const QString &title, QObject *parent = nullptr);

    const std::optional<QString> &password() const { return m_password; }
    void setPassword(const QString &password);
    bool isOkEnabled() const { return m_isOkEnabled; }
    bool canAuthenticateWithTouchID() const;

    void okButtonDidClick();
    void cancelButtonDidClick();
    void authenticateWithTouchID();

protected:
    void buildSheet(QDialog *dialog) override;
    void cancel() override;

private:
    void localizeView();
    void updateTouchIDButton();

    QString m_prompt;
    QString m_title;
    std::shared_ptr<LocalModel> m_databaseModel;
    std::optional<QString> m_password;
    bool m_isOkEnabled = false;

    QPushButton *m_touchIDButton = nullptr;
    QLabel *m_titleField = nullptr;
    QLabel *m_promptField = nullptr;
    QLineEdit *m_passwordSecureField = nullptr;
    QCheckBox *m_showPasswordButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_okButton = nullptr;
};
