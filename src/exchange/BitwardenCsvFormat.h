#pragma once

#include "exchange/CsvFormat.h"

#include <optional>

// Bitwarden's CSV export: columns found by their header; logins and secure notes only.
class BitwardenCsvFormat : public CsvFormat {
public:
    BitwardenCsvFormat();

    void formatDidStartCard() override;
    void formatDidFindField(const QString &text, qint64 index) override;
    void formatDidEndCard() override;

private:
    // The current line's value under the first column of that header; none past the line's end.
    std::optional<QString> fieldWithName(const QString &header) const;
    void addLoginItem();
    void addNoteItem();
    // "name: value" lines of the custom-fields column; whether any became a field.
    bool addFields(const QString &text);
    void addFolder(const QString &folder, const QString &favorite);

    QStringList m_fields;
};
