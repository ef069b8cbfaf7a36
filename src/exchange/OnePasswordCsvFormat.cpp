/*
 * Sorts the values of a CSV row by the header of their column: title, notes, star, archive flag,
 * one-time password and tags have their own targets, and a value under another header becomes a
 * field named after it. Column order therefore doesn't matter, but the headers must be known
 * before the first value arrives.
 */
#include "exchange/OnePasswordCsvFormat.h"

#include "exchange/ImportText.h"

OnePasswordCsvFormat::OnePasswordCsvFormat() {
    setName(QStringLiteral("1Password 8 (.csv)"));
    setHasHeaders(true);
    setInstructions(
        QStringLiteral("- Start 1Password 8 on your computer and log in\n"
                       "- Choose File > Export and enter your password\n"
                       "- Choose \"CSV (Logins and Passwords only)\"\n"
                       "- Save the CSV file\n"
                       "- Note: only logins and passwords are exported; for everything use the \".1pux\" format"));
}

void OnePasswordCsvFormat::formatDidFindField(const QString &text, qint64 index) {
    // A row may be longer than the header line; the surplus values are dropped here, as at(index)
    // needs a valid index.
    if (!hasHeaderAtIndex(index))
        return;
    const QString &header = headers().at(index);
    if (header == QLatin1String("Title")) {
        formatDidFindCardTitle(sanitizeCardTitle(text));
    } else if (header == QLatin1String("Notes")) {
        formatDidFindCardNotes(sanitizeCardNotes(text));
    } else if (header == QLatin1String("Favorite")) {
        if (text == QLatin1String("true"))
            cardBuilder()->setHasStar(true);
    } else if (header == QLatin1String("Archived")) {
        if (text == QLatin1String("true"))
            cardBuilder()->setIsArchived(true);
    } else if (header == QLatin1String("OTPAuth")) {
        formatDidFindFieldName(ImportText::databaseText("one_time_password_field"), sanitizeFieldValue(text),
                               QStringLiteral("one_time_password"), QStringLiteral("one-time-code"));
    } else if (header == QLatin1String("Tags")) {
        // Empty parts are skipped, so "work;;home" gives two labels, not three.
        for (const QString &tag : text.split(u';', Qt::SkipEmptyParts))
            formatDidFindLabel(sanitizeLabelName(tag));
    } else {
        formatDidFindFieldName(sanitizeFieldName(header), sanitizeFieldValue(text));
    }
}

QString OnePasswordCsvFormat::sanitizeCardNotes(const QString &notes) {
    // A lone quote both starts and ends with a quote; the size check keeps it as it is instead of
    // reducing it to nothing.
    if (notes.size() >= 2 && notes.startsWith(u'"') && notes.endsWith(u'"'))
        return notes.mid(1, notes.size() - 2);
    return notes;
}
