/*
 * Reads pairs of lines, a header line and then a line of values, and makes one card from each
 * pair. Whether m_fields holds a list tells which kind of line is being read. formatDidEndCard
 * decides whether the two lines match, and m_headerTexts carries the headers from one line to the
 * next.
 */
#include "exchange/NortonIdentitySafeFormat.h"

NortonIdentitySafeFormat::NortonIdentitySafeFormat() {
    setName(QStringLiteral("Norton Identity Safe"));
    setExt(QString());
    setInstructions(QStringLiteral("- Open the Norton Identity Safe browser extension and open the vault\n"
                                   "- Choose Export Vault; a new tab shows the data\n"
                                   "- Select and copy all of it\n"
                                   "- Paste it into a new plain-text document and save it as TXT in UTF-8\n"
                                   "- Note: notes of several lines must be enclosed in double quotes"));
}

void NortonIdentitySafeFormat::formatDidStartCard() {
    CsvFormat::formatDidStartCard();
    // No list means that the cells are headers; an empty list means that they are values for the
    // pending headers.
    if (m_headerTexts.isEmpty())
        m_fields.reset();
    else
        m_fields = QStringList();
}

void NortonIdentitySafeFormat::formatDidFindField(const QString &text, qint64) {
    if (m_fields)
        m_fields->append(text);
    else
        m_headerTexts.append(text);
}

void NortonIdentitySafeFormat::formatDidEndCard() {
    if (!cardBuilder())
        return;
    // Three headers and three values make a card, but three headers followed by four cells make
    // those four the new headers.
    if (m_fields && m_fields->size() == m_headerTexts.size() && m_fields->size() >= 2) {
        // Must run before the headers are cleared, since it names the fields from them.
        addCard();
        CsvFormat::formatDidEndCard();
        m_headerTexts.clear();
        return;
    }
    // A header line, or a line that does not fit the pending one and so starts a new block.
    if (m_fields)
        m_headerTexts = *m_fields;
    closeCard();
}

std::optional<qsizetype> NortonIdentitySafeFormat::fieldIndexWithNames(const QStringList &names) const {
    // The order of the names decides, not the order of the columns, and the match is exact.
    for (const QString &name : names) {
        const qsizetype index = m_headerTexts.indexOf(name);
        if (index >= 0)
            return index;
    }
    return std::nullopt;
}

void NortonIdentitySafeFormat::addCard() {
    const QStringList &fields = *m_fields;
    const std::optional<qsizetype> titleIndex =
        fieldIndexWithNames({QStringLiteral("Title"), QStringLiteral("Название")});
    const std::optional<qsizetype> notesIndex =
        fieldIndexWithNames({QStringLiteral("Notes"), QStringLiteral("Заметки")});
    XCardBuilder &card = *cardBuilder();
    // Cell 0 exists because the caller requires at least two values.
    card.setTitle(fields.at(titleIndex.value_or(0)));
    if (notesIndex)
        card.setNotes(fields.at(*notesIndex));
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // An absent index equals no i, so without a title header cell 0 serves as the title and is
        // also added as a field.
        if (i == titleIndex || i == notesIndex)
            continue;
        card.addFieldWithName(m_headerTexts.at(i), fields.at(i), guessFieldType(m_headerTexts.at(i)));
    }
}
