/*
 * Finds the cards that can fill in a login, turns them into AFAccount objects and returns them
 * sorted. Searches go through every database of DatabaseManager; in each one AFDomainIndex narrows
 * the cards, which are then filtered by domain, autofill setting, host, login and content. A host
 * is first matched exactly, and its whole domain is tried only if that finds nothing. Cards found
 * through several hosts are merged within one database, never across databases.
 */
#include "autofill/AFAccountUtils.h"

#include "autofill/AFDomainIndex.h"
#include "autofill/AFItemFactory.h"
#include "foundation/MiscUtils.h"
#include "foundation/SettingsModel.h"
#include "storage/Model.h"
#include "sync/DatabaseManager.h"
#include "sync/DatabaseModel.h"

#include <QCollator>
#include <QHash>

namespace {
// Only the value 1 switches a card on; any other value keeps it out of the results.
bool isOn(const XCard &card) {
    return card.autofill() == 1;
}

// Accounts keyed by card id, in the order first found.
struct AccountMap {
    QList<AFAccount> accounts;
    // Holds positions in accounts, so that list must not be reordered or shortened while put() is
    // still in use.
    QHash<qint32, qsizetype> index;
    // A repeated id replaces the earlier account at its old place. Cards 7, 9 and 7 again leave
    // two accounts: 7, in its latest form, at position 0 and 9 at position 1.
    void put(const AFAccount &account) {
        const auto found = index.constFind(account.cardId());
        if (found != index.cend()) {
            accounts[*found] = account;
            return;
        }
        // The size is read before the append, when it equals the position the new account is about
        // to take.
        index.insert(account.cardId(), accounts.size());
        accounts.append(account);
    }
};
} // namespace

QList<AFAccount> AFAccountUtils::accounts() {
    QList<AFAccount> result;
    for (const auto &database : DatabaseManager::instance().allDatabaseModels())
        result.append(accountsFromDatabase(*database));
    // The databases were appended one after another, so the joined list has to be sorted as a
    // whole.
    return sortedAccounts(result);
}

QList<AFAccount> AFAccountUtils::accountsForHost(const QString &host) {
    // anyLogin is a marker that cardContainsLogin() recognises. Passing nullopt instead would ask
    // for cards without a login.
    return accountsForHost(host, anyLogin);
}

QList<AFAccount> AFAccountUtils::accountsForHost(const QString &host, const std::optional<QString> &login) {
    if (host.isEmpty())
        return {};
    return accountsForHosts(QStringList{host}, login);
}

QList<AFAccount> AFAccountUtils::accountsForHosts(const QStringList &hosts) {
    return accountsForHosts(hosts, anyLogin);
}

QList<AFAccount> AFAccountUtils::accountsForHosts(const QStringList &hosts, const std::optional<QString> &login) {
    QList<AFAccount> result;
    for (const auto &database : DatabaseManager::instance().allDatabaseModels())
        result.append(accountsFromDatabase(*database, hosts, login));
    return sortedAccounts(result);
}

QList<AFAccount> AFAccountUtils::accountsFromDatabase(const DatabaseModel &database) {
    QList<AFAccount> result;
    const QString name = database.name();
    for (const XCardPtr &card : candidateCards(database)) {
        if (isOn(*card) && validateCard(*card))
            result.append(AFItemFactory::accountWithCard(*card, name));
    }
    return result;
}

QList<AFAccount> AFAccountUtils::accountsFromDatabase(const DatabaseModel &database, const QStringList &hosts,
                                                      const std::optional<QString> &login) {
    const std::shared_ptr<Model> model = database.model();
    if (!model)
        return {};
    const std::shared_ptr<const AFDomainIndex> index = AFDomainIndex::forModel(model);
    const QString name = database.name();
    // The key is the card id alone, without the database, so the map must not outlive this call:
    // equal ids from two databases would replace each other.
    AccountMap map;
    for (const QString &host : hosts) {
        const QString clean = MiscUtils::sanitizeHost(host);
        if (clean.isEmpty())
            continue;
        // A card holding the host also holds its domain: only the domain's cards are looked at.
        const QString domain = MiscUtils::domainForWebsite(clean);
        const QList<XCardPtr> cards = domain.isEmpty() ? index->cards() : index->cardsInDomain(domain);
        // If mail.example.com is not itself a domain and belongs to example.com, a card for
        // exactly that host wins and the other cards of example.com are left out. With no such
        // card, all cards of example.com that pass the other tests are taken. A host that is a
        // domain goes straight to that wider step.
        if (!MiscUtils::isDomain(clean)) {
            const QList<AFAccount> byHost = accountsFromCards(cards, clean, login, name);
            for (const AFAccount &account : byHost)
                map.put(account);
            // This ends the search for one host only; the next host is still tried. An empty
            // result can also mean that the login did not match, and then the domain is searched
            // with the same login.
            if (!byHost.isEmpty())
                continue;
        }
        if (domain.isEmpty())
            continue;
        for (const AFAccount &account : accountsFromCardsInDomain(cards, domain, login, name))
            map.put(account);
    }
    return sortedAccounts(map.accounts);
}

QList<AFAccount> AFAccountUtils::accountsFromCards(const QList<XCardPtr> &cards, const QString &host,
                                                   const std::optional<QString> &login, const QString &databaseName) {
    QList<AFAccount> result;
    // A card holding the host also holds its domain; the domains are remembered per card, so this
    // skips parsing the websites of every other card.
    const QString domain = MiscUtils::domainForWebsite(host);
    // An empty domain switches the first test off, so that a host without a domain can still be
    // found by comparing hosts.
    for (const XCardPtr &card : cards) {
        // The remembered domains first: reading the autofill decision parses an attribute.
        if ((domain.isEmpty() || cardContainsDomain(*card, domain)) && isOn(*card) && cardContainsHost(*card, host) &&
            cardContainsLogin(*card, login) && validateCard(*card))
            result.append(AFItemFactory::accountWithCard(*card, databaseName));
    }
    return result;
}

QList<AFAccount> AFAccountUtils::accountsFromCardsInDomain(const QList<XCardPtr> &cards, const QString &domain,
                                                           const std::optional<QString> &login,
                                                           const QString &databaseName) {
    QList<AFAccount> result;
    // The domain is tested here too, so the result is right for any list of cards, not only for
    // one already narrowed by the index.
    for (const XCardPtr &card : cards) {
        if (cardContainsDomain(*card, domain) && isOn(*card) && cardContainsLogin(*card, login) && validateCard(*card))
            result.append(AFItemFactory::accountWithCard(*card, databaseName));
    }
    return result;
}

// A login alone is not enough: without a password or a one-time-password secret the card is not
// offered.
bool AFAccountUtils::validateCard(const XCard &card) {
    return isOn(card) && (card.password() || card.oneTimePassword());
}

// The wanted login has three meanings. The marker anyLogin accepts every card; a non-empty login
// must be equal, including case, so Anna does not match anna; an unset or empty login accepts only
// cards whose own login is unset or empty.
bool AFAccountUtils::cardContainsLogin(const XCard &card, const std::optional<QString> &login) {
    if (login && *login == anyLogin)
        return true;
    const std::optional<QString> cardLogin = card.login();
    if (login && !login->isEmpty())
        return cardLogin && *cardLogin == *login;
    return !cardLogin || cardLogin->isEmpty();
}

bool AFAccountUtils::cardContainsHost(const XCard &card, const QString &host) {
    for (const QString &website : card.websites()) {
        // The comparison is exact, so host must already have the form that hostForWebsite()
        // returns.
        if (MiscUtils::hostForWebsite(website) == host)
            return true;
    }
    return false;
}

bool AFAccountUtils::cardContainsDomain(const XCard &card, const QString &domain) {
    return card.domains().contains(domain);
}

QList<XCardPtr> AFAccountUtils::candidateCards(const DatabaseModel &database) {
    const std::shared_ptr<Model> model = database.model();
    // A database without a model counts as having no cards, so callers simply loop over nothing.
    if (!model)
        return {};
    return AFDomainIndex::forModel(model)->cards();
}

bool AFAccountUtils::favoritesAtTop() {
    return SettingsModel::instance().isFavoritesAtTop();
}

// With favorites on top, a starred Zoo comes before an unstarred Apple; with the setting off, or
// with equal stars, the titles decide. Equal titles give false in both directions, as a sort's
// comparison must.
bool AFAccountUtils::lessThan(bool favoritesAtTop, bool starA, const QString &titleA, bool starB,
                              const QString &titleB) {
    if (favoritesAtTop && starA != starB)
        return starA;
    // Built once per thread, because a sort calls this many times and a QCollator must not be used
    // by several threads at once. It keeps the locale it was built with.
    static thread_local QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(titleA, titleB) < 0;
}
