#pragma once

#include "extension/ui/SELayoutViewController.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for four characters of the master password (the first four in mode 1, the last four in mode
// 2). The fourth character sends the one attempt of the run and disables the field.
class SEFastUnlockLayout : public SELayoutViewController {
    Q_OBJECT
public:
    explicit SEFastUnlockLayout(QWidget *parent = nullptr);

    void layoutDidPush(const QVariantMap &params) override;
    void viewWillAppear() override;
    void viewDidAppear() override;

    qint64 mode() const { return m_mode; }
    const QString &fastUnlock() const { return m_fastUnlock; }
    void setFastUnlock(const QString &symbols);
    void localizeView();

private:
    qint64 m_mode = 1;
    QString m_fastUnlock;
    QLabel *m_promptField = nullptr;
    QLineEdit *m_secureField = nullptr;
};
