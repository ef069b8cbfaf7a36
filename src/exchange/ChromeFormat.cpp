#include "exchange/ChromeFormat.h"

ChromeFormat::ChromeFormat() {
    setName(QStringLiteral("Google Chrome"));
    setHasHeaders(true);
    setInstructions(QStringLiteral("- Start Google Chrome\n"
                                   "- Open Settings > Autofill and passwords > Google Password Manager > Settings\n"
                                   "- Choose Export passwords and confirm\n"
                                   "- Save the CSV file"));
    setCsvFields({{0, titleRole}, {1, urlRole}, {2, loginRole}, {3, passwordRole}});
}

void ChromeFormat::formatDidFindField(const QString &text, qint64 index) {
    // Found by its header, not its place: older exports end after the password.
    if (hasHeaderAtIndex(index) &&
        headers().at(index).trimmed().compare(QLatin1String("note"), Qt::CaseInsensitive) == 0)
        formatDidFindCardNotes(sanitizeCardNotes(text));
}

void ChromeFormat::formatDidEndCard() {
    // The browser's label groups the cards; the cards keep their own colour.
    if (cardBuilder())
        cardBuilder()->addLabelWithId(addLabel(name()));
    CsvFormat::formatDidEndCard();
}
