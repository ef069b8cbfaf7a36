/*
 * Reads lines whose columns have no names and whose last value is the notes. Where a line ends is
 * not known in advance, so each value waits one column: the next value turns it into a field, the
 * end of the card turns it into notes.
 */
#include "exchange/AcrylicWalletFormat.h"

AcrylicWalletFormat::AcrylicWalletFormat() {
    setName(QStringLiteral("Acrylic Wallet"));
    setCsvFields({{0, titleRole}});
    setInstructions(QStringLiteral("- Start Acrylic Wallet and log in\n"
                                   "- Choose File > Export > CSV\n"
                                   "- Save the CSV file"));
}

void AcrylicWalletFormat::reset() {
    CsvFormat::reset();
    m_prevField.reset();
}

void AcrylicWalletFormat::formatDidStartCard() {
    CsvFormat::formatDidStartCard();
    // A line of delimiters only ends without a card; its last value must not reach the next line.
    m_prevField.reset();
}

void AcrylicWalletFormat::formatDidFindField(const QString &text, qint64 index) {
    // Column 0 is the title and must not enter the held value.
    if (index < 1)
        return;
    // For a title followed by a, b and c, column 2 adds a as "Field 1", column 3 adds b as "Field
    // 2", and c is left for the notes.
    if (m_prevField)
        formatDidFindFieldName(sanitizeFieldName(QStringLiteral("Field %1").arg(index - 1)),
                               sanitizeFieldValue(*m_prevField));
    m_prevField = text;
}

void AcrylicWalletFormat::formatDidEndCard() {
    if (m_prevField)
        formatDidFindCardNotes(*m_prevField);
    CsvFormat::formatDidEndCard();
    m_prevField.reset();
}
