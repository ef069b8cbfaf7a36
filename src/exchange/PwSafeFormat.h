#pragma once

#include "exchange/CsvFormat.h"

// pwSafe's tab-separated text export: group.title, username, password, url, ..., e-mail (column
// 10), notes (column 12); line breaks in the notes are written as "»".
class PwSafeFormat : public CsvFormat {
public:
    PwSafeFormat();

    // The groups before the last "." become labels; the last part is the title.
    QString sanitizeCardTitle(const QString &title) override;
    QString sanitizeCardNotes(const QString &notes) override { return QString(notes).replace(QChar(0x00BB), u'\n'); }
    void formatDidFindField(const QString &text, qint64 index) override;
};
