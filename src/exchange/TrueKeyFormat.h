#pragma once

#include "exchange/CsvFormat.h"
#include <QHash>
#include <optional>

// True Key's CSV export: one line per item, its "kind" column choosing a login, a note or a
// wallet item whose fields follow the kind's list of headers.
class TrueKeyFormat : public CsvFormat {
public:
    TrueKeyFormat();

    void formatDidStartCard() override;
    void formatDidFindField(const QString &text, qint64 index) override;
    void formatDidEndCard() override;

    // The value to store under the header: genders spelt out, date-times as local dates.
    QString fieldValue(const QString &value, const QString &header) const;

private:
    std::optional<QString> fieldWithName(const QString &header) const;
    void addLoginItem();
    void addNoteItem();
    void addWalletItem();

    QStringList m_fields;
    QHash<QString, QStringList> m_headerDict;
    QHash<QString, QString> m_fieldNames;
    QHash<QString, QString> m_symbolDict;
    QStringList m_dateFields;
};
