#pragma once

#include "exchange/CsvFormat.h"
#include <optional>

// Acrylic Wallet's CSV export: a title, unnamed values, and the notes in the last column.
class AcrylicWalletFormat : public CsvFormat {
public:
    AcrylicWalletFormat();

    void reset() override;
    void formatDidStartCard() override;
    void formatDidFindField(const QString &text, qint64 index) override;
    void formatDidEndCard() override;

private:
    // The previous column's value, held back one column: the last one is the notes.
    std::optional<QString> m_prevField;
};
