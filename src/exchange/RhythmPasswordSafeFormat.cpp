/*
 * Takes title, label and symbol from the first three columns by position, and turns the columns
 * after them into notes or named fields by their header.
 */
#include "exchange/RhythmPasswordSafeFormat.h"

RhythmPasswordSafeFormat::RhythmPasswordSafeFormat() {
    setName(QStringLiteral("Password Safe (Rhythm Software)"));
    setHasHeaders(true);
    setCsvFields({{0, titleRole}, {1, labelRole}, {2, symbolRole}});
    // Lookup is by the whole icon path as the file writes it, case included; a path not listed
    // here gives an empty symbol name.
    m_symbolDict = {{QStringLiteral("icons/money.png"), QStringLiteral("money")},
                    {QStringLiteral("icons/mail.png"), QStringLiteral("email")},
                    {QStringLiteral("icons/ie.png"), QStringLiteral("web_site")},
                    {QStringLiteral("icons/seater.png"), QStringLiteral("car")},
                    {QStringLiteral("icons/card.png"), QStringLiteral("credit_card")},
                    {QStringLiteral("icons/light.png"), QStringLiteral("phone")},
                    {QStringLiteral("icons/user.png"), QStringLiteral("user")},
                    {QStringLiteral("icons/key.png"), QStringLiteral("key")},
                    {QStringLiteral("icons/disc.png"), QStringLiteral("cd")}};
    setInstructions(QStringLiteral("- Open Password Safe on the phone and log in\n"
                                   "- Choose Settings > Export CSV File\n"
                                   "- Copy the file to your computer"));
}

void RhythmPasswordSafeFormat::formatDidFindField(const QString &text, qint64 index) {
    // Columns 0 to 2 already have roles from setCsvFields, so they are left out here. The header
    // check must come before headers().at(), which needs an index inside the list.
    if (index < 3 || text.isEmpty() || !hasHeaderAtIndex(index))
        return;
    const QString &header = headers().at(index);
    if (header == QLatin1String("Notes"))
        formatDidFindCardNotes(sanitizeCardNotes(text));
    else
        formatDidFindFieldName(sanitizeLabelName(header), sanitizeFieldValue(text));
}
