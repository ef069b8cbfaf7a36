#pragma once

#include "exchange/CsvFormat.h"

// Avira Password Manager's CSV export: name, website, login, secondary login, password.
class AviraFormat : public CsvFormat {
public:
    AviraFormat();

    // A card without a name is titled by its web site.
    void formatDidEndCard() override;
};
