#pragma once

#include "exchange/CsvFormat.h"

// DataVault's CSV export: a title, name and value pairs, and the notes in the last column.
class DataVaultFormat : public CsvFormat {
public:
    DataVaultFormat();

    void reset() override;
    void formatDidStartCard() override;
    void formatDidFindField(const QString &text, qint64 index) override;
    void formatDidEndCard() override;

private:
    // The last odd column's text: a field's name, or the notes at the end of the line.
    QString m_fieldName;
};
