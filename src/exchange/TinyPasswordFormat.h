#pragma once

#include "exchange/CsvFormat.h"

// Tiny Password's CSV export: title, website, login, password, notes.
class TinyPasswordFormat : public CsvFormat {
public:
    TinyPasswordFormat();
};
