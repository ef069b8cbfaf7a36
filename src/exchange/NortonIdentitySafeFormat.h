#pragma once

#include "exchange/CsvFormat.h"
#include <optional>

// Norton Identity Safe's vault export (copied from the page it shows): blocks of a header line
// followed by a line of values, one card per block.
class NortonIdentitySafeFormat : public CsvFormat {
public:
    NortonIdentitySafeFormat();

    void formatDidStartCard() override;
    void formatDidFindField(const QString &text, qint64 index) override;
    void formatDidEndCard() override;
    using ImportFormat::addCard;
    // Fills the open card from the header line and the line of values.
    void addCard();
    // The column of the first of the names that the pending header line holds.
    std::optional<qsizetype> fieldIndexWithNames(const QStringList &names) const;

private:
    // The pending header line; empty when the next line is a header line.
    QStringList m_headerTexts;
    // The values of the current line; none while it is read as a header line.
    std::optional<QStringList> m_fields;
};
