#pragma once

#include "exchange/CsvFormat.h"

// STRIP Password Manager's CSV export: entry, category and note by header; other columns may hold
// several values separated by "|" (a literal one written "\|"). Not offered by the wizard.
class STRIPFormat : public CsvFormat {
public:
    STRIPFormat();

    void formatDidFindField(const QString &text, qint64 index) override;
    // "|" is a line break and "\|" a plain "|".
    QString sanitizeCardNotes(const QString &notes) override;

    // The values of a multi-valued cell, "\|" unescaped; empty values dropped unless kept.
    static QStringList splitValues(const QString &text, bool keepEmpty = false);
};
