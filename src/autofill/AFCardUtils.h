#pragma once

#include "autofill/AFCard.h"

#include <QList>

class DatabaseModel;
class XCard;

// Picks the payment cards of every database as autofill items. Main thread.
class AFCardUtils {
public:
    static QList<AFCard> cards();
    static QList<AFCard> cardsFromDatabase(const DatabaseModel &database);
    // On, with holder, number and an expiry (one value, or month and year); no security code needed.
    static bool validateCard(const XCard &card);
};
