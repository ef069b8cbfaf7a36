#pragma once

#include "exchange/CsvFormat.h"

// Universal Password Manager's export: account, user id, password, url, notes, in ISO Latin-1.
class UPMFormat : public CsvFormat {
public:
    UPMFormat();
};
