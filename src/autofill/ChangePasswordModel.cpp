/*
 * Keeps one tick per account in m_values, parallel to m_accounts, and passes the ticked accounts
 * to the handler. Closing is separate: change() does not run the completion, windowWillClose()
 * does.
 */
#include "autofill/ChangePasswordModel.h"

#include "autofill/AutofillConstants.h"
#include "autofill/AutofillHandler.h"
#include "platform/Strings.h"

// m_values is sized from the member, as the parameter has been moved from by then; this relies on
// m_accounts being declared first.
ChangePasswordModel::ChangePasswordModel(AutofillHandler &handler, QString host, QString password,
                                         QList<AFAccount> accounts)
    : m_handler(handler), m_host(std::move(host)), m_password(std::move(password)), m_accounts(std::move(accounts)),
      m_values(m_accounts.size(), true) {}

QString ChangePasswordModel::query() const {
    return Strings::localized(QStringLiteral("change_password_query")).replace(AutofillText::hostPlaceholder, m_host);
}

// A row out of range and an account without a login both give an empty string.
QString ChangePasswordModel::loginAtRow(int row) const {
    return row >= 0 && row < rowCount() ? m_accounts.at(row).login().value_or(QString()) : QString();
}

bool ChangePasswordModel::isCheckedAtRow(int row) const {
    return row >= 0 && row < rowCount() && m_values.at(row);
}

void ChangePasswordModel::setCheckedAtRow(int row, bool checked) {
    if (row >= 0 && row < rowCount())
        m_values[row] = checked;
}

void ChangePasswordModel::change() {
    QList<AFAccount> chosen;
    for (int row = 0; row < rowCount(); ++row) {
        if (m_values.at(row))
            chosen.append(m_accounts.at(row));
    }
    if (!chosen.isEmpty())
        m_handler.changePasswordWithHost(m_host, m_password, chosen);
}

void ChangePasswordModel::windowWillClose() {
    if (m_closed)
        return;
    // Set before the completion runs, so a completion that closes the window again does not run
    // twice.
    m_closed = true;
    if (m_completion)
        m_completion();
}
