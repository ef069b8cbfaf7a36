/*
 * Gathers payment cards by walking the database models, taking the candidate cards that
 * AFAccountUtils picks from each, keeping those validateCard accepts and having AFItemFactory turn
 * them into items.
 */
#include "autofill/AFCardUtils.h"

#include "autofill/AFAccountUtils.h"
#include "autofill/AFItemFactory.h"
#include "foundation/XAutofillUtils.h"
#include "sync/DatabaseManager.h"
#include "sync/DatabaseModel.h"

QList<AFCard> AFCardUtils::cards() {
    QList<AFCard> result;
    for (const auto &database : DatabaseManager::instance().allDatabaseModels())
        result.append(cardsFromDatabase(*database));
    // The sort is stable, so cards that compare equal keep the order in which they were gathered.
    return AFAccountUtils::sortedAccounts(result);
}

QList<AFCard> AFCardUtils::cardsFromDatabase(const DatabaseModel &database) {
    QList<AFCard> result;
    const QString name = database.name();
    for (const XCardPtr &card : AFAccountUtils::candidateCards(database)) {
        if (validateCard(*card))
            result.append(AFItemFactory::cardWithCard(*card, name));
    }
    return result;
}

bool AFCardUtils::validateCard(const XCard &card) {
    if (card.autofill() != 1)
        return false;
    if (!card.autofillValue(AutofillRole::ccName) || !card.autofillValue(AutofillRole::ccNumber))
        return false;
    // Only presence is tested. The factory checks ranges later, so an accepted card can still give
    // an item without month or year.
    return card.autofillValue(AutofillRole::ccExp) ||
           (card.autofillValue(AutofillRole::ccExpMonth) && card.autofillValue(AutofillRole::ccExpYear));
}
