/*
 * Cuts the characters from one end of the password: for "abcdef", mode 1 gives "abcd" and mode 2
 * gives "cdef".
 */
#include "storage/FastUnlockUtils.h"

namespace {
constexpr qsizetype symbolCount = 4;
}

std::optional<QString> FastUnlockUtils::fastUnlockSymbols(qint64 mode, const std::optional<QString> &password) {
    if (!password || password->size() < symbolCount)
        return std::nullopt;
    if (mode == 1)
        return password->left(symbolCount);
    if (mode == 2)
        return password->right(symbolCount);
    return std::nullopt;
}
