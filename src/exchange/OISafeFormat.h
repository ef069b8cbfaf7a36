#pragma once

#include "exchange/CsvFormat.h"

// OI Safe's CSV export: category, description, website, username, password, notes.
class OISafeFormat : public CsvFormat {
public:
    OISafeFormat();
};
