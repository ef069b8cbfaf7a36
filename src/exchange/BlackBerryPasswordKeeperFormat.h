#pragma once

#include "exchange/CsvFormat.h"

// BlackBerry Password Keeper's export: url, username, password, notes, title.
class BlackBerryPasswordKeeperFormat : public CsvFormat {
public:
    BlackBerryPasswordKeeperFormat();
};
