#pragma once

#include "exchange/CsvFormat.h"

#include <QHash>

// Dashlane's CSV export: one file per category (credentials, securenotes, payments, ids...), columns
// found by their header; the file's name becomes the cards' label.
class DashlaneCsvFormat : public CsvFormat {
public:
    DashlaneCsvFormat();

    using CsvFormat::convertData;
    bool convertData(const QByteArray &data, const QString &fileName, Error *error) override;
    void formatDidStartCard() override;
    void formatDidFindField(const QString &text, qint64 index) override;

private:
    void addMonthYearField();

    qint64 m_expMonth = 0;
    qint64 m_expYear = 0;
    QHash<QString, QString> m_typeHints;
    QHash<QString, QString> m_autofillHints;
    QHash<QString, QString> m_fileSymbols;
};
