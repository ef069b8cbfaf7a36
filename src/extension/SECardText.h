#pragma once

#include "autofill/AFCard.h"

#include <QString>

// What the card screens show of a payment card: the brand image of its number, the shortened number
// of a list row and the expiry date.
class SECardText {
public:
    // The brand image's name by the first brand pattern the number matches; "empty_logo.png" for none.
    static QString logoByNumber(const QString &number);
    // Whether the pattern matches anywhere in the text; an empty text never matches, and a pattern
    // that does not compile is logged and counts as no match.
    static bool stringMatchesRegex(const QString &string, const QString &pattern);
    // "***" and the last four characters from four characters on, shorter numbers unchanged.
    static QString shortNumber(const QString &number);
    // "MM/YY" or "MM/YYYY" with a one-character month padded; empty unless both parts are there.
    static QString expireDate(const AFCard &card);
};
