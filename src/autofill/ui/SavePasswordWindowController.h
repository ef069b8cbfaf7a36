#pragma once

#include "autofill/SavePasswordModel.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

// The window that offers to save a submitted login, or to update the logins whose password is
// outdated. Kept above other windows.
class SavePasswordWindowController : public QWidget {
    Q_OBJECT
public:
    SavePasswordWindowController(AutofillHandler &handler, const QString &host, const QString &href,
                                 const AFAccount &account, const QList<AFAccount> &outdated, QWidget *parent = nullptr);
    ~SavePasswordWindowController() override;

    SavePasswordModel &model() { return m_model; }
    void setCompletion(std::function<void()> completion) { m_model.setCompletion(std::move(completion)); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    SavePasswordModel m_model;
    QLabel *m_queryField;
    QCheckBox *m_neverAskButton;
    QPushButton *m_saveButton;
    QPushButton *m_notNowButton;
};
