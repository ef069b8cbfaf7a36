#pragma once

#include "exchange/CsvFormat.h"

// The CSV layout a user prepares by hand: title, login, password, url, notes, one-time password.
class CommonCsvFormat : public CsvFormat {
public:
    CommonCsvFormat();
};
