/*
 * Reads CSV files whose columns differ by category. The field table covers only column 0, the
 * title; formatDidFindField takes the later columns and finds their names in the header line.
 */
#include "exchange/PassWalletFormat.h"

PassWalletFormat::PassWalletFormat() {
    setName(QStringLiteral("PassWallet"));
    setHasHeaders(true);
    setMultipleSelection(true);
    setCsvFields({{0, titleRole}});
    setInstructions(QStringLiteral("- Open PassWallet on the phone and log in\n"
                                   "- Open Settings > Export Data and export each record type in turn\n"
                                   "- One CSV file per category is written to the exports folder on external storage\n"
                                   "- Copy them all to your computer and select all of them at once"));
}

void PassWalletFormat::formatDidFindField(const QString &text, qint64 index) {
    // A cell to the right of the last header has no name and is dropped.
    if (index < 1 || !hasHeaderAtIndex(index))
        return;
    QString name = sanitizeFieldName(headers().at(index));
    if (name == QLatin1String("Notes")) {
        formatDidFindCardNotes(sanitizeCardNotes(text));
        return;
    }
    QString value = sanitizeFieldValue(text);
    // Expiry dates are written as six digits, month then year.
    const QString monthYear = QStringLiteral("(MMYYYY)");
    // With such a header, "042027" becomes "04/2027" and the suffix is cut from the name. A value
    // of another length keeps both name and value unchanged.
    if (name.endsWith(monthYear) && value.size() == 6) {
        name.chop(monthYear.size());
        value = value.left(2) + u'/' + value.right(4);
    }
    formatDidFindFieldName(name, value);
}
