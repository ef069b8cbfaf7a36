#pragma once

#include "autofill/ChangePasswordModel.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

// The window that asks which logins of a site take a changed password: one check box per login,
// all ticked at first. Kept above other windows.
class ChangePasswordWindowController : public QWidget {
    Q_OBJECT
public:
    ChangePasswordWindowController(AutofillHandler &handler, const QString &host, const QString &password,
                                   const QList<AFAccount> &accounts, QWidget *parent = nullptr);
    ~ChangePasswordWindowController() override;

    ChangePasswordModel &model() { return m_model; }
    void setCompletion(std::function<void()> completion) { m_model.setCompletion(std::move(completion)); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    ChangePasswordModel m_model;
    QLabel *m_queryField;
    QTableWidget *m_tableView;
    QPushButton *m_changeButton;
    QPushButton *m_cancelButton;
};
