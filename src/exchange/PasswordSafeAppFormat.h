#pragma once

#include "exchange/CsvFormat.h"

// Password Safe's (Quenbrick) ";"-separated export: title, group, login, password, url, notes,
// then further columns named by the header line.
class PasswordSafeAppFormat : public CsvFormat {
public:
    PasswordSafeAppFormat();

    void formatDidFindField(const QString &text, qint64 index) override;
};
