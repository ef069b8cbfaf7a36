#pragma once

#include "autofill/AuthorizationModel.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The window in which the user grants a browser client access with the master password. Kept above
// other windows; closing it in any way hands the outcome to the command handler.
class AuthorizationWindowController : public QWidget {
    Q_OBJECT
public:
    explicit AuthorizationWindowController(AutofillHandler &handler, QWidget *parent = nullptr);
    ~AuthorizationWindowController() override;

    AuthorizationModel &model() { return m_model; }
    void setCompletion(std::function<void()> completion) { m_model.setCompletion(std::move(completion)); }

    // Checks the typed password: closes on the right one, shows the wrong-password alert otherwise.
    void validateTypedPassword();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    AuthorizationModel m_model;
    QLabel *m_promptField;
    QLineEdit *m_passwordField;
    QPushButton *m_okButton;
    QPushButton *m_cancelButton;
};
