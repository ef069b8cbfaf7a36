/*
 * Reads records whose fields come in groups of three columns from column 3 on. m_fieldName carries
 * a name from one callback to the next, so columns have to arrive in ascending order.
 */
#include "exchange/PasswordsPlusFormat.h"

PasswordsPlusFormat::PasswordsPlusFormat() {
    setName(QStringLiteral("Passwords Plus"));
    setCsvFields({{1, titleRole}, {2, labelRole}});
    setInstructions(QStringLiteral("- Start Passwords Plus and log in\n"
                                   "- Choose Tool > Export\n"
                                   "- Save the CSV file"));
}

void PasswordsPlusFormat::formatDidStartCard() {
    CsvFormat::formatDidStartCard();
    m_fieldName.reset();
}

void PasswordsPlusFormat::formatDidFindField(const QString &text, qint64 index) {
    if (index == 0) {
        // Only records are imported; the program's other lines (templates, categories) are not.
        if (text != QLatin1String("0"))
            closeCard();
        return;
    }
    if (index < 3)
        return;
    // Column 3 is a name, 4 its value and 5 a type that is ignored; column 6 starts the next
    // group.
    if (index % 3 == 0) {
        m_fieldName = text;
    } else if (index % 3 == 1) {
        formatDidFindFieldName(sanitizeFieldValue(m_fieldName.value_or(QString())), sanitizeFieldValue(text));
        m_fieldName.reset();
    }
}

void PasswordsPlusFormat::formatDidEndCard() {
    // A name still waiting here never got a value column, so it is the notes. It is handed over
    // before the base class ends the card.
    if (cardBuilder() && m_fieldName)
        formatDidFindCardNotes(sanitizeCardNotes(*m_fieldName));
    m_fieldName.reset();
    CsvFormat::formatDidEndCard();
}
