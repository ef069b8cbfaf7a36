#pragma once

#include "exchange/CsvFormat.h"

// Secrets' export: one CSV file per category inside a ZIP archive, columns found by their
// camel-case header.
class SecretsFormat : public CsvFormat {
public:
    SecretsFormat();

    void formatDidFindField(const QString &text, qint64 index) override;
    // "expirationDate" to "Expiration Date".
    QString sanitizeFieldName(const QString &name) override;

    static bool isServiceFieldName(const QString &header);
};
