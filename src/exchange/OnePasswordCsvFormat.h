#pragma once

#include "exchange/CsvFormat.h"

// 1Password 8's CSV export (logins and passwords only): columns found by their header.
class OnePasswordCsvFormat : public CsvFormat {
public:
    OnePasswordCsvFormat();

    void formatDidFindField(const QString &text, qint64 index) override;
    // Notes wrapped in double quotes lose them.
    QString sanitizeCardNotes(const QString &notes) override;
};
