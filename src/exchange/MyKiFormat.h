#pragma once

#include "exchange/CsvFormat.h"

#include <QHash>

// MYKI's CSV export: one file per category, columns found by their camel-case header.
class MyKiFormat : public CsvFormat {
public:
    MyKiFormat();

    void formatDidStartCard() override;
    void formatDidFindField(const QString &text, qint64 index) override;
    // "cardNumber" to "Card Number", "idIssuanceDate" to "Issuance Date".
    QString sanitizeFieldName(const QString &name) override;

private:
    QString m_expMonth;
    QHash<QString, QString> m_typeHints;
    QHash<QString, QString> m_autofillHints;
};
