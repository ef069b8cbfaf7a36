/*
 * Gathers the candidate cards of each loaded database, sorts the combined list by descending time
 * stamp and walks it, keeping the first appearance of a login until maxLogins are found.
 */
#include "autofill/RecentLoginUtils.h"

#include "autofill/AFAccountUtils.h"
#include "sync/DatabaseManager.h"
#include "sync/DatabaseModel.h"

#include <QSet>
#include <algorithm>

QStringList RecentLoginUtils::recentLogins() {
    QList<XCardPtr> cards;
    for (const auto &database : DatabaseManager::instance().allDatabaseModels()) {
        if (database->isLoaded())
            cards.append(AFAccountUtils::candidateCards(*database));
    }
    // Stable, so cards with equal time stamps keep the order in which the databases supplied them.
    std::stable_sort(cards.begin(), cards.end(),
                     [](const XCardPtr &a, const XCardPtr &b) { return a->timeStamp() > b->timeStamp(); });
    QStringList logins;
    for (const XCardPtr &card : cards) {
        const std::optional<QString> login = card->login();
        if (!login || login->isEmpty() || logins.contains(*login))
            continue;
        logins.append(*login);
        if (logins.size() >= maxLogins)
            break;
    }
    return logins;
}
