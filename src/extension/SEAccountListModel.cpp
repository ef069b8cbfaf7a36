/*
 * Serves a list of accounts to Qt views. data reads its row through the bounds check in accountAt.
 * Changes go out as a full reset or as dataChanged for single rows, so attached views stay in
 * step.
 */
#include "extension/SEAccountListModel.h"

void SEAccountListModel::setAccounts(const QList<AFAccount> &accounts) {
    beginResetModel();
    m_accounts = accounts;
    endResetModel();
}

// The pointer leads into m_accounts, so do not keep it across a change of the list.
const AFAccount *SEAccountListModel::accountAt(int row) const {
    return row >= 0 && row < m_accounts.size() ? &m_accounts.at(row) : nullptr;
}

void SEAccountListModel::replaceAccount(const AFAccount &account) {
    for (int row = 0; row < m_accounts.size(); ++row) {
        AFAccount &current = m_accounts[row];
        // Both parts must match: card 7 of another database keeps its row.
        if (current.cardId() == account.cardId() && current.databaseName() == account.databaseName()) {
            current = account;
            Q_EMIT dataChanged(index(row), index(row));
        }
    }
}

int SEAccountListModel::rowOfCardId(qint32 cardId) const {
    for (int row = 0; row < m_accounts.size(); ++row)
        if (m_accounts.at(row).cardId() == cardId)
            return row;
    return -1;
}

int SEAccountListModel::rowCount(const QModelIndex &parent) const {
    // The list is flat, so a valid parent has no children.
    return parent.isValid() ? 0 : int(m_accounts.size());
}

QVariant SEAccountListModel::data(const QModelIndex &index, int role) const {
    const AFAccount *account = index.isValid() ? accountAt(index.row()) : nullptr;
    if (!account)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return account->title2().value_or(QString());
    case Qt::AccessibleTextRole:
        // An account titled Mail without a login reads "Mail, -".
        return account->title2().value_or(QString()) + QStringLiteral(", ") +
               account->login().value_or(QStringLiteral("-"));
    case LoginRole:
        return account->login().value_or(QStringLiteral("-"));
    case StarRole:
        return account->hasStar();
    case OneTimePasswordRole:
        return account->oneTimePassword().has_value();
    default:
        return {};
    }
}
