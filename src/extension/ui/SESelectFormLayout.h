#pragma once

#include "extension/ui/SELayoutViewController.h"

// Asks whether to fill the login form or the registration form, on a page with both. The choice goes
// to the popup model; the navigation button goes back to the action choice or closes the popup.
class SESelectFormLayout : public SELayoutViewController {
    Q_OBJECT
public:
    explicit SESelectFormLayout(QWidget *parent = nullptr);

    void viewDidAppear() override;

    void localizeView();
    void autofillLoginFormButtonDidClick();
    void autofillRegistrationFormButtonDidClick();

private:
    QLabel *m_layoutTitleField = nullptr;
    QPushButton *m_autofillLoginButton = nullptr;
    QPushButton *m_autofillRegistrationButton = nullptr;
    QPushButton *m_reportProblemButton = nullptr;
};
