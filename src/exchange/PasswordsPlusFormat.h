#pragma once

#include "exchange/CsvFormat.h"
#include <optional>

// Passwords Plus' CSV export: a flag (0 for a record), title, category, then fields in groups of
// name, value and type; a lone last column at a name position is the notes.
class PasswordsPlusFormat : public CsvFormat {
public:
    PasswordsPlusFormat();

    void formatDidStartCard() override;
    void formatDidFindField(const QString &text, qint64 index) override;
    void formatDidEndCard() override;

private:
    std::optional<QString> m_fieldName;
};
