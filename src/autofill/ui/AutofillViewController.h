#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

// The browser integration pane of the preferences window: the add-on store buttons, how often a
// browser must be authorized again, and whether biometrics may authorize it.
class AutofillViewController : public QWidget {
    Q_OBJECT
public:
    explicit AutofillViewController(QWidget *parent = nullptr);

    // Fills the lifetime choices and selects the stored one (none when it is not a choice).
    void setAskPassword();

private:
    QGroupBox *m_browserIntegrationBox;
    QLabel *m_installExtensionField;
    QGroupBox *m_authenticationBox;
    QLabel *m_askPasswordField;
    QComboBox *m_askPasswordPopup;
    QCheckBox *m_touchIDButton;
};
