#pragma once

#include "exchange/CsvFormat.h"
#include <QHash>

// Password Safe's (Rhythm Software) CSV export: title, category, icon path, then fields named by
// the header line.
class RhythmPasswordSafeFormat : public CsvFormat {
public:
    RhythmPasswordSafeFormat();

    QString sanitizeCardSymbol(const QString &iconPath) override { return m_symbolDict.value(iconPath); }
    void formatDidFindField(const QString &text, qint64 index) override;

private:
    QHash<QString, QString> m_symbolDict;
};
