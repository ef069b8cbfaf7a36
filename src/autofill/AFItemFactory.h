#pragma once

#include "autofill/AFAccount.h"
#include "autofill/AFCard.h"
#include "autofill/AFExtra.h"

#include <QString>
#include <optional>

class XCard;
class XField;

// Turns a card of a database into the item the autofill protocol carries, picking fields by their
// autofill roles, and brings a payment card's expiry into one form: a month 1-12 and a four-digit
// year from this year to 20 years on. Stateless.
class AFItemFactory {
public:
    static AFAccount accountWithCard(const XCard &card, const QString &databaseName);
    static AFCard cardWithCard(const XCard &card, const QString &databaseName);
    static AFExtra extraWithField(const XField &field);
    static std::optional<QString> validateExpMonth(const std::optional<QString> &month);
    static std::optional<QString> validateExpYear(const std::optional<QString> &year);
};
