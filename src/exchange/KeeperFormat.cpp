/*
 * Reads CSV through a fixed map of columns 0 to 5 and turns the columns after 6 into custom
 * fields.
 */
#include "exchange/KeeperFormat.h"

KeeperFormat::KeeperFormat() {
    setName(QStringLiteral("Keeper"));
    setCsvFields({{0, labelRole}, {1, titleRole}, {2, loginRole}, {3, passwordRole}, {4, urlRole}, {5, notesRole}});
    setInstructions(QStringLiteral("- Open the Keeper web vault and log in\n"
                                   "- Choose Settings > Export\n"
                                   "- Choose Export to .csv File\n"
                                   "- Save the CSV file"));
}

void KeeperFormat::reset() {
    CsvFormat::reset();
    m_customFieldName.clear();
}

void KeeperFormat::formatDidFindField(const QString &text, qint64 index) {
    if (index <= 6)
        return;
    // Pairs start at column 7: 7 holds a name, kept in m_customFieldName until column 8 brings its
    // value and the field is reported.
    if (index % 2 == 1)
        m_customFieldName = text;
    else
        formatDidFindFieldName(sanitizeFieldName(m_customFieldName), sanitizeFieldValue(text));
}
