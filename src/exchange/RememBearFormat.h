#pragma once

#include "exchange/CsvFormat.h"
#include <optional>

// RememBear's CSV export: one line per item, its "type" column choosing a login, a note or a
// credit card; items in the trash are left out.
class RememBearFormat : public CsvFormat {
public:
    RememBearFormat();

    void formatDidStartCard() override;
    void formatDidFindField(const QString &text, qint64 index) override;
    void formatDidEndCard() override;

private:
    std::optional<QString> fieldWithName(const QString &header) const;
    QString value(const char *header) const { return fieldWithName(QLatin1String(header)).value_or(QString()); }
    void addLoginItem();
    void addNoteItem();
    void addCreditCardItem();

    QStringList m_fields;
};
