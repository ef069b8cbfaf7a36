#pragma once

#include <QString>
#include <vector>

class XCard;

// What a search looks through in a card, folded as the search folds its words.
class CardSearchText {
public:
    // The folded title, searchable field values and notes, joined by line feeds (search words never
    // hold one, so no match spans two parts).
    static QString folded(const XCard &card, bool searchPasswords);
    // The same text appended to the buffer. Reads the card's element directly: no field objects or
    // intermediate strings, so that folding every card of a database after an open stays cheap.
    static void appendFolded(const XCard &card, bool searchPasswords, std::vector<char16_t> &out);
};
