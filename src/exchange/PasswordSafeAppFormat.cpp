/*
 * Reads a ";"-separated file in two ways: columns 0 to 5 have fixed roles in the field table, and
 * formatDidFindField adds the columns from 6 on under their header names.
 */
#include "exchange/PasswordSafeAppFormat.h"

PasswordSafeAppFormat::PasswordSafeAppFormat() {
    setName(QStringLiteral("Password Safe (Quenbrick)"));
    setHasHeaders(true);
    setDelimiter(QLatin1Char(';'));
    setCsvFields({{0, titleRole}, {1, labelRole}, {2, loginRole}, {3, passwordRole}, {4, urlRole}, {5, notesRole}});
    setInstructions(QStringLiteral("- Open Password Safe on the phone and log in\n"
                                   "- Open Export/Import and choose CSV\n"
                                   "- Set the CSV delimiter to \";\" and export\n"
                                   "- Copy the file to your computer"));
}

void PasswordSafeAppFormat::formatDidFindField(const QString &text, qint64 index) {
    if (index < 6 || !hasHeaderAtIndex(index))
        return;
    const QString &header = headers().at(index);
    // A column is dropped only when header and text are both empty, so text under a blank header
    // is kept.
    if (!header.isEmpty() || !text.isEmpty())
        cardBuilder()->addFieldWithName(header, text, guessFieldType(header));
}
