#pragma once

#include "autofill/AFAccount.h"
#include "foundation/XCard.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class DatabaseModel;

// Picks the web accounts of every database for a web page (by host, else by registrable domain) or
// all of them, as autofill items. Reads the card models at the moment of the call. Main thread.
class AFAccountUtils {
public:
    // Stands for any login; shaped so that no real login equals it.
    static inline const QString anyLogin = QStringLiteral("org.kestrova.autofill.any-login");

    static QList<AFAccount> accounts();
    static QList<AFAccount> accountsForHost(const QString &host);
    // A login of none matches only cards without a login.
    static QList<AFAccount> accountsForHost(const QString &host, const std::optional<QString> &login);
    static QList<AFAccount> accountsForHosts(const QStringList &hosts);
    static QList<AFAccount> accountsForHosts(const QStringList &hosts, const std::optional<QString> &login);

    // Favourites first when "favorites_at_top" is on, then by title ignoring case by the locale.
    template <typename Item> static QList<Item> sortedAccounts(QList<Item> items);

    static QList<AFAccount> accountsFromDatabase(const DatabaseModel &database);
    static QList<AFAccount> accountsFromDatabase(const DatabaseModel &database, const QStringList &hosts,
                                                 const std::optional<QString> &login);
    static QList<AFAccount> accountsFromCards(const QList<XCardPtr> &cards, const QString &host,
                                              const std::optional<QString> &login, const QString &databaseName);
    static QList<AFAccount> accountsFromCardsInDomain(const QList<XCardPtr> &cards, const QString &domain,
                                                      const std::optional<QString> &login, const QString &databaseName);

    // The card is on and has a password or a one-time password.
    static bool validateCard(const XCard &card);
    static bool cardContainsLogin(const XCard &card, const std::optional<QString> &login);
    static bool cardContainsHost(const XCard &card, const QString &host);
    static bool cardContainsDomain(const XCard &card, const QString &domain);

    // The live cards of a database: not templates, not deleted, not archived.
    static QList<XCardPtr> candidateCards(const DatabaseModel &database);
    // Whether the favourite mark sorts first, and the title comparison.
    static bool lessThan(bool favoritesAtTop, bool starA, const QString &titleA, bool starB, const QString &titleB);
    static bool favoritesAtTop();
};

template <typename Item> QList<Item> AFAccountUtils::sortedAccounts(QList<Item> items) {
    const bool atTop = favoritesAtTop();
    std::stable_sort(items.begin(), items.end(), [atTop](const Item &a, const Item &b) {
        return lessThan(atTop, a.hasStar(), a.title2().value_or(QString()), b.hasStar(),
                        b.title2().value_or(QString()));
    });
    return items;
}
