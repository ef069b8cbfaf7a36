#pragma once

#include "foundation/XCard.h"

#include <QList>
#include <QString>
#include <optional>

// Decides whether the main window should warn about the current database's expiring cards: once for
// a given set of expiring cards in their given versions. Its only memory is the database's
// "expiring_cards_hash" configuration value.
class ExpiringCardsModel {
public:
    // The main window's question: whether the current database has expiring cards (label -8) whose
    // set differs from the one last warned about. A yes stores the new set's hash, so the next call
    // answers no until the set changes.
    static bool shouldWarnExpiringCards();

    // The rule behind the question. warnDays is the "warn_expiring_cards" setting (0: never warn);
    // listHash is the change hash of the expiring cards (their list's MD5Hash), empty when there are
    // none; storedHash the hash stored for the database. Returns the hash to store when a warning is
    // due, none when not (the stored hash then stays as it is).
    static std::optional<QString> warningHash(qint64 warnDays, const QString &listHash, const QString &storedHash);
    // The same rule over the expiring cards themselves.
    static std::optional<QString> warningHash(qint64 warnDays, const QList<XCardPtr> &expiringCards,
                                              const QString &storedHash);
    // The change hash of a set of cards in their versions: the MD5 of "id=stamp," for every card in
    // id order, so it does not depend on the list's order; empty for no cards.
    static QString cardsHash(const QList<XCardPtr> &cards);
};
