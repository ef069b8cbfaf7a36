#pragma once

#include "exchange/CsvFormat.h"

// Moxier Wallet's Unicode CSV export: UTF-16 without quoting, escapes inside values, a numeric
// symbol index and custom fields in groups of four columns.
class MoxierWalletFormat : public CsvFormat {
public:
    MoxierWalletFormat();

    QByteArray sanitizeData(const QByteArray &data) override;
    QString sanitizeCardSymbol(const QString &symbol) override;
    QString sanitizeCardNotes(const QString &notes) override { return unescape(notes); }
    QString sanitizeFieldValue(const QString &value) override { return unescape(value); }
    void formatDidFindField(const QString &text, qint64 index) override;

private:
    // A backslash and "_" stand for a line break, a backslash and "." for a comma.
    static QString unescape(const QString &text);

    QString m_fieldName;
};
