#pragma once

#include "autofill/AFAccount.h"

#include <QList>
#include <QString>
#include <functional>

class AutofillHandler;

// What the change-password window shows and does: one ticked row per login of the site that held
// the old password; Change gives the ticked ones the new password. Main thread.
class ChangePasswordModel {
public:
    ChangePasswordModel(AutofillHandler &handler, QString host, QString password, QList<AFAccount> accounts);

    QString query() const;
    int rowCount() const { return static_cast<int>(m_accounts.size()); }
    QString loginAtRow(int row) const;
    bool isCheckedAtRow(int row) const;
    void setCheckedAtRow(int row, bool checked);

    // Updates the ticked accounts, if any; the window then closes.
    void change();
    // Runs once, however the window ends.
    void windowWillClose();
    void setCompletion(std::function<void()> completion) { m_completion = std::move(completion); }

    const QString &host() const { return m_host; }
    const QList<AFAccount> &accounts() const { return m_accounts; }

private:
    AutofillHandler &m_handler;
    QString m_host;
    QString m_password;
    QList<AFAccount> m_accounts;
    QList<bool> m_values;
    bool m_closed = false;
    std::function<void()> m_completion;
};
