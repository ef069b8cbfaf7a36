/*
 * Routes each cell by its column header to the title, a label, the notes or, for other columns, to
 * one field per value in the cell.
 */
#include "exchange/STRIPFormat.h"

STRIPFormat::STRIPFormat() {
    setName(QStringLiteral("STRIP Password Manager"));
    setHasHeaders(true);
    setInstructions(QStringLiteral("- Start STRIP on your computer and log in\n"
                                   "- Choose File > Export\n"
                                   "- Save the CSV file"));
}

QString STRIPFormat::sanitizeCardNotes(const QString &notes) {
    // Empty parts are kept so that blank lines survive: "a||b" becomes "a", a blank line and "b".
    return splitValues(notes, true).join(u'\n');
}

QStringList STRIPFormat::splitValues(const QString &text, bool keepEmpty) {
    QStringList values;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The escaped bar is tested before the plain one, or it would split the value: "a\|b|c"
        // gives "a|b" and "c". A backslash before anything else stays as it is.
        if (c == u'\\' && i + 1 < text.size() && text.at(i + 1) == u'|') {
            current += u'|';
            ++i;
        } else if (c == u'|') {
            values << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // No bar follows the last value, so it is added here; an empty cell gives one empty value,
    // which is dropped unless keepEmpty is set.
    values << current;
    if (!keepEmpty)
        values.removeAll(QString());
    return values;
}

void STRIPFormat::formatDidFindField(const QString &text, qint64 index) {
    if (!hasHeaderAtIndex(index))
        return;
    const QString &header = headers().at(index);
    if (header == QLatin1String("CategoryID") || header == QLatin1String("EntryID"))
        return;
    if (header == QLatin1String("Entry")) {
        formatDidFindCardTitle(sanitizeCardTitle(text));
    } else if (header == QLatin1String("Category")) {
        formatDidFindLabel(sanitizeLabelName(text));
    } else if (header == QLatin1String("Note")) {
        formatDidFindCardNotes(sanitizeCardNotes(text));
    } else {
        for (const QString &value : splitValues(text))
            formatDidFindFieldName(sanitizeFieldName(header), value);
    }
}
