#pragma once

#include "autofill/AFAccount.h"

#include <QAbstractListModel>
#include <QList>

// The rows of the account list and the account search: one account each, in the order given. The
// display text is the title (empty when it has none); the other roles carry what a row shows.
class SEAccountListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        LoginRole = Qt::UserRole + 1, // the login, or "-" when it has none
        StarRole,                     // bool
        OneTimePasswordRole,          // bool: the account has a one-time-password secret
    };

    using QAbstractListModel::QAbstractListModel;

    void setAccounts(const QList<AFAccount> &accounts);
    const QList<AFAccount> &accounts() const { return m_accounts; }
    // The account of a row; none outside the rows.
    const AFAccount *accountAt(int row) const;
    // Puts the account in place of the rows of the same card (a star changed on the account screen).
    void replaceAccount(const AFAccount &account);
    // The first row whose account has this card id, or -1.
    int rowOfCardId(qint32 cardId) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<AFAccount> m_accounts;
};
