/*
 * Rebuilds name and value pairs from alternating columns by carrying one string along: an odd
 * column stores it, the even column after it uses it as the field name, and the end of the card
 * files what is left as notes.
 */
#include "exchange/DataVaultFormat.h"

DataVaultFormat::DataVaultFormat() {
    setName(QStringLiteral("DataVault"));
    setCsvFields({{0, titleRole}});
    setInstructions(QStringLiteral("- Start DataVault and log in\n"
                                   "- Choose File > Export > CSV\n"
                                   "- Save the CSV file"));
}

void DataVaultFormat::reset() {
    CsvFormat::reset();
    m_fieldName.clear();
}

void DataVaultFormat::formatDidStartCard() {
    CsvFormat::formatDidStartCard();
    m_fieldName.clear();
}

void DataVaultFormat::formatDidFindField(const QString &text, qint64 index) {
    if (index < 1)
        return;
    // For the columns Mail, User, ann, memo, column 1 stores User, column 2 adds User with the
    // value ann, and column 3 stores memo, which becomes the notes.
    if (index % 2 == 1)
        m_fieldName = sanitizeFieldName(text);
    else if (!m_fieldName.isEmpty())
        formatDidFindFieldName(m_fieldName, sanitizeFieldValue(text));
}

void DataVaultFormat::formatDidEndCard() {
    formatDidFindCardNotes(m_fieldName);
    CsvFormat::formatDidEndCard();
    m_fieldName.clear();
}
