#pragma once

#include "exchange/CsvFormat.h"
#include <QHash>

// NordPass' CSV export: the first column is the title, every other column a field named by its
// header, apart from the notes and the folder.
class NordPassFormat : public CsvFormat {
public:
    NordPassFormat();

    void formatDidFindField(const QString &text, qint64 index) override;
    // "cardnumber" to "Card number", "phone_number" to "Phone number".
    QString sanitizeFieldName(const QString &name) override;

private:
    QHash<QString, QString> m_fieldNames;
};
