#pragma once

#include "exchange/CsvFormat.h"
#include <QHash>

// oneSafe's CSV export: title, category, then fields named by the header line; the delimiter is
// "," or ";", whichever the file uses more.
class OneSafeFormat : public CsvFormat {
public:
    OneSafeFormat();

    QByteArray sanitizeData(const QByteArray &data) override;
    QString sanitizeCardSymbol(const QString &category) override { return m_symbolDict.value(category); }
    void formatDidFindField(const QString &text, qint64 index) override;

private:
    QHash<QString, QString> m_symbolDict;
};
