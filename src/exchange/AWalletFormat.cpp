/*
 * Turns each line of an aWallet file into a card: the first column is the title, a "Note" column
 * becomes the notes and other columns become fields named by their header. The file's name is
 * stored before the base class reads the data, because each card gets it as a label when it ends.
 */
#include "exchange/AWalletFormat.h"

AWalletFormat::AWalletFormat() {
    setName(QStringLiteral("aWallet"));
    setHasHeaders(true);
    setMultipleSelection(true);
    setCsvFields({{0, titleRole}});
    setInstructions(QStringLiteral("- Open aWallet on the phone and log in\n"
                                   "- Choose Export data > CSV; one CSV file is written per category\n"
                                   "- Copy all the files to your computer\n"
                                   "- Select all of them at once"));
}

bool AWalletFormat::convertData(const QByteArray &data, const QString &, Error *error) {
    m_theFileName = fileName();
    return CsvFormat::convertData(data, error);
}

void AWalletFormat::formatDidFindCardTitle(const QString &title) {
    CsvFormat::formatDidFindCardTitle(title);
    const QString webSite = QStringLiteral("Web Site");
    // A first column headed "Web Site" serves as the title and is also added as a field, so the
    // card keeps the site under its own name.
    if (!headers().isEmpty() && headers().first() == webSite)
        formatDidFindFieldName(webSite, sanitizeFieldValue(title));
}

void AWalletFormat::formatDidFindField(const QString &text, qint64 index) {
    // Values beyond the last header have no name to go under and are dropped.
    if (!hasHeaderAtIndex(index))
        return;
    const QString &header = headers().at(index);
    if (header == QLatin1String("Note"))
        formatDidFindCardNotes(sanitizeCardNotes(text));
    else
        formatDidFindFieldName(header, sanitizeFieldValue(text));
}

void AWalletFormat::formatDidEndCard() {
    // The label is added only to an open card, and before the base class ends it.
    if (cardBuilder())
        formatDidFindLabel(m_theFileName);
    CsvFormat::formatDidEndCard();
}
