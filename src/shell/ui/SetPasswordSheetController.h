#pragma once

#include "widgets/SheetController.h"

#include <QString>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class StrengthIndicator;

// Asks for a new password twice and shows its strength. It checks only that the password has four
// characters or more and that both fields match; the presenter decides what the password is for.
// password() is the result, none after Cancel.
class SetPasswordSheetController : public SheetController {
    Q_OBJECT
public:
    explicit SetPasswordSheetController(const QString &title, QObject *parent = nullptr);

    const std::optional<QString> &password() const { return m_password; }
    void setPassword(const QString &password);
    const QString &confirmation() const { return m_confirmation; }
    void setConfirmation(const QString &confirmation);
    // The current complaint; none when there is none.
    const std::optional<QString> &error() const { return m_error; }
    bool isOkEnabled() const { return m_isOkEnabled; }
    void setIsShowPassword(bool show);

    void okButtonDidClick();
    void cancelButtonDidClick();

protected:
    void buildSheet(QDialog *dialog) override;
    void cancel() override;

private:
    void validatePassword();
    void localizeView();

    QString m_title;
    std::optional<QString> m_password;
    QString m_confirmation;
    std::optional<QString> m_error;
    bool m_isOkEnabled = false;

    QLabel *m_titleField = nullptr;
    QLabel *m_setPasswordField = nullptr;
    QLabel *m_confirmPasswordField = nullptr;
    QLineEdit *m_setPasswordSecureField = nullptr;
    QLineEdit *m_confirmPasswordSecureField = nullptr;
    StrengthIndicator *m_strengthIndicator = nullptr;
    QLabel *m_errorField = nullptr;
    QCheckBox *m_showPasswordButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_okButton = nullptr;
};
