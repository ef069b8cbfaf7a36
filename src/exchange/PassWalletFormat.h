#pragma once

#include "exchange/CsvFormat.h"

// PassWallet's export: one CSV file per category; the first column is the title and the others
// are fields named by the header line.
class PassWalletFormat : public CsvFormat {
public:
    PassWalletFormat();

    void formatDidFindField(const QString &text, qint64 index) override;
};
