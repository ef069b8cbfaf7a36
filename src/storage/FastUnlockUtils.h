#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// The four characters of the master password that unlock the application quickly.
class FastUnlockUtils {
public:
    // Mode 1: the first four characters (UTF-16 units); mode 2: the last four. None for any other
    // mode and for a password that is missing or shorter than four characters.
    static std::optional<QString> fastUnlockSymbols(qint64 mode, const std::optional<QString> &password);
};
