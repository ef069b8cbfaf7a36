#pragma once

#include <QtGlobal>
#include <string_view>

// Exact search of UTF-16 units, for scanning the folded texts of many cards at once.
class UnitSearch {
public:
    // First occurrence of the word at or after from, or -1; -1 for an empty word. Vectorised on the
    // word's first and last units.
    static qsizetype indexOf(std::u16string_view text, std::u16string_view word, qsizetype from = 0);
};
