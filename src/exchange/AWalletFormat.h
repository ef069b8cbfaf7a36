#pragma once

#include "exchange/CsvFormat.h"

// aWallet's export: one CSV file per category, named after it; the first column is the title and
// the others are fields named by the header line.
class AWalletFormat : public CsvFormat {
public:
    AWalletFormat();

    using CsvFormat::convertData;
    bool convertData(const QByteArray &data, const QString &fileName, Error *error) override;
    void formatDidFindCardTitle(const QString &title) override;
    void formatDidFindField(const QString &text, qint64 index) override;
    void formatDidEndCard() override;

private:
    QString m_theFileName;
};
