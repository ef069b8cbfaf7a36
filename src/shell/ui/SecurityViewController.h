#pragma once

#include "shell/SecurityPaneModel.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;

// The security pane of the preferences: locking, quick unlock, the clipboard and self-erasure. Each
// control writes its setting at once through the pane model; the settings are read when the pane
// is built.
class SecurityViewController : public QWidget {
    Q_OBJECT
public:
    explicit SecurityViewController(QWidget *parent = nullptr);

    SecurityPaneModel &model() { return m_model; }

private:
    void updateAutoLock();
    void updateRequirePassword();

    SecurityPaneModel m_model;
    QCheckBox *m_lockIfWindowClosedButton;
    QCheckBox *m_lockInBackgroundButton;
    QSlider *m_autoLockSlider;
    QLabel *m_autoLockField;
    QComboBox *m_fastUnlockPopup;
    QCheckBox *m_touchIDButton;
    QLabel *m_requirePasswordField;
    QComboBox *m_requirePasswordPopup;
    QComboBox *m_emptyClipboardPopup;
    QComboBox *m_passwordAttemptsPopup;
};
