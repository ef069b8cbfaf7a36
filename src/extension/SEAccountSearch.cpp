/*
 * Keeps the full account list beside the result of the last query. filterAccounts starts from that
 * result when the new query extends the old one, and from the full list otherwise. Replacing an
 * account updates both lists without filtering again.
 */
#include "extension/SEAccountSearch.h"

#include "foundation/SearchUtils.h"
#include "foundation/StringUtils.h"

void SEAccountSearch::setAccounts(const QList<AFAccount> &accounts) {
    m_accounts = accounts;
    m_filteredAccounts = accounts;
}

void SEAccountSearch::replaceAccount(const AFAccount &account) {
    for (QList<AFAccount> *list : {&m_accounts, &m_filteredAccounts})
        for (AFAccount &current : *list)
            if (current.cardId() == account.cardId() && current.databaseName() == account.databaseName())
                current = account;
}

void SEAccountSearch::filterAccounts(const QString &query) {
    // Narrowing compares exactly (case and diacritics included): only a query that literally extends
    // the last one can keep within the last result.
    const bool narrows = StringUtils::indexOfString(query, m_lastQuery, 0) == 0;
    // After "mai", the query "mail" searches the last result; going back to "mai" searches the
    // full list.
    m_filteredAccounts = filteredAccounts(narrows ? m_filteredAccounts : m_accounts, query);
    m_lastQuery = query;
}

QList<AFAccount> SEAccountSearch::filteredAccounts(const QList<AFAccount> &accounts, const QString &query) {
    // An empty query returns its input unfiltered.
    if (query.isEmpty())
        return accounts;
    const QStringList words = SearchUtils::searchWordsFromQuery(query);
    QList<AFAccount> result;
    for (const AFAccount &account : accounts)
        if (account.satisfiesSearch(words))
            result.append(account);
    return result;
}
