#pragma once

#include "exchange/CsvFormat.h"

#include <QHash>

// mSecure 6's CSV export: title, record type, groups and notes, then one cell per field holding its
// name, a numeric type code and the value, separated by "|".
class MSecureFormat6 : public CsvFormat {
public:
    MSecureFormat6();

    QString sanitizeCsvInput(const QString &text) override;
    QString sanitizeCardTitle(const QString &title) override;
    QString sanitizeCardNotes(const QString &notes) override;
    QString sanitizeCardSymbol(const QString &type) override;
    void formatDidStartCard() override;
    void formatDidFindField(const QString &text, qint64 index) override;

    QString getFieldName(const QString &name, const QString &typeId) const;
    QString getFieldType(const QString &name, const QString &typeId) const;
    QString getAutofill(const QString &name, const QString &typeId) const;

private:
    QHash<QString, QString> m_msSymbols;
    QHash<QString, QString> m_typeHints;
    QHash<QString, QString> m_autofillHints;
};
