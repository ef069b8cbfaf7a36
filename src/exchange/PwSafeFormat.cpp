/*
 * Reads a tab-separated file with fixed columns. The title column also carries the groups, which
 * sanitizeCardTitle splits off as labels, and formatDidFindField adds the e-mail column, which has
 * no role in the table.
 */
#include "exchange/PwSafeFormat.h"

PwSafeFormat::PwSafeFormat() {
    setName(QStringLiteral("pwSafe (.txt)"));
    setHasHeaders(true);
    setExt(QStringLiteral("txt"));
    setDelimiter(QLatin1Char('\t'));
    setCsvFields({{0, titleRole}, {1, loginRole}, {2, passwordRole}, {3, urlRole}, {12, notesRole}});
    setInstructions(QStringLiteral("- Start pwSafe and log in\n"
                                   "- Choose File > Export\n"
                                   "- Save the TXT file"));
}

// "Bank.Home.Visa" adds the labels "Bank" and "Home" and returns "Visa". Without a dot the whole
// text is the title; split yields at least one part, so last() has something to return.
QString PwSafeFormat::sanitizeCardTitle(const QString &title) {
    const QStringList parts = title.split(u'.');
    for (qsizetype i = 0; i + 1 < parts.size(); ++i)
        formatDidFindLabel(sanitizeLabelName(parts.at(i)));
    return parts.last();
}

void PwSafeFormat::formatDidFindField(const QString &text, qint64 index) {
    // The record's e-mail address.
    if (index == 10 && !text.isEmpty())
        formatDidFindFieldName(sanitizeFieldName(QStringLiteral("E-mail")), sanitizeFieldValue(text),
                               QStringLiteral("email"), QString());
}
