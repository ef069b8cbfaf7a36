#pragma once

#include "autofill/AFAccount.h"

#include <QList>
#include <QString>

// The filter of the account search: every account as pushed, the accounts that the current query
// keeps, and the query of the last pass. A query that extends the last one narrows the current
// result; any other query filters all accounts again. Main thread.
class SEAccountSearch {
public:
    // Replaces both lists; the last query stays.
    void setAccounts(const QList<AFAccount> &accounts);
    const QList<AFAccount> &accounts() const { return m_accounts; }
    const QList<AFAccount> &filteredAccounts() const { return m_filteredAccounts; }
    const QString &lastQuery() const { return m_lastQuery; }

    // Puts the account in place of those of the same card in both lists.
    void replaceAccount(const AFAccount &account);
    // One filter pass with the query; the last query becomes it.
    void filterAccounts(const QString &query);
    // The accounts of the list whose title or login holds every word of the query.
    static QList<AFAccount> filteredAccounts(const QList<AFAccount> &accounts, const QString &query);

private:
    QList<AFAccount> m_accounts;
    QList<AFAccount> m_filteredAccounts;
    QString m_lastQuery;
};
