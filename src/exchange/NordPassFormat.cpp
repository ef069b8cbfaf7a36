/*
 * Sorts cells by position and header: the first is the title, notes and folder go to their own
 * places, and the others become fields named by sanitizeFieldName.
 */
#include "exchange/NordPassFormat.h"

#include "exchange/KeyNames.h"

NordPassFormat::NordPassFormat() {
    setName(QStringLiteral("NordPass"));
    setHasHeaders(true);
    // These headers run words together with no mark to split at, so the table supplies the space:
    // "zipcode" becomes "zip code" before nameFromKey sees it.
    m_fieldNames = {{QStringLiteral("cardholdername"), QStringLiteral("card holder")},
                    {QStringLiteral("cardnumber"), QStringLiteral("card number")},
                    {QStringLiteral("expirydate"), QStringLiteral("expiry date")},
                    {QStringLiteral("zipcode"), QStringLiteral("zip code")}};
    setInstructions(QStringLiteral("- Start NordPass on your computer and log in\n"
                                   "- Open Settings from the side menu, then Import and Export\n"
                                   "- Press Export and enter your password again\n"
                                   "- Save the CSV file"));
}

void NordPassFormat::formatDidFindField(const QString &text, qint64 index) {
    if (!hasHeaderAtIndex(index))
        return;
    const QString &header = headers().at(index);
    // Position is tested before any header, so column 0 is the title whatever it is called.
    if (index == 0)
        formatDidFindCardTitle(sanitizeCardTitle(text));
    else if (header == QLatin1String("note"))
        formatDidFindCardNotes(sanitizeCardNotes(text));
    else if (header == QLatin1String("folder"))
        formatDidFindLabel(text);
    else
        formatDidFindFieldName(sanitizeFieldName(header), sanitizeFieldValue(text));
}

QString NordPassFormat::sanitizeFieldName(const QString &name) {
    // A header not in the table is passed on unchanged.
    return KeyNames::nameFromKey(m_fieldNames.value(name, name), {false, KeyNames::Underscores::AfterFirst, QString()});
}
