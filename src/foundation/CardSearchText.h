#pragma once

#include <QString>

class XCard;

// What a search looks through in a card, folded as the search folds its words.
class CardSearchText {
public:
    // The folded title, searchable field values and notes, joined by line feeds (search words never
    // hold one, so no match spans two parts).
    static QString folded(const XCard &card, bool searchPasswords);
};
