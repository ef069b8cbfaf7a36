#pragma once

#include "exchange/CsvFormat.h"

// KeePassX's CSV export: group path, title, username, password, url, notes.
class KeePassXFormat : public CsvFormat {
public:
    KeePassXFormat();

    // One label per group below the root of the path ("Root/Internet/Mail").
    void formatDidFindLabel(const QString &labelName) override;
};
