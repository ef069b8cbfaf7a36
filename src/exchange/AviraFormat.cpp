/*
 * Maps the columns by position, with columns 2 and 3 both read as logins. Before the base class
 * ends a card, one without a title is given the value of its first filled website field.
 */
#include "exchange/AviraFormat.h"

AviraFormat::AviraFormat() {
    setName(QStringLiteral("Avira Password Manager"));
    setHasHeaders(true);
    setCsvFields({{0, titleRole}, {1, urlRole}, {2, loginRole}, {3, loginRole}, {4, passwordRole}});
    setInstructions(QStringLiteral("- Sign in to the Avira Password Manager web vault\n"
                                   "- Open Settings > Export data\n"
                                   "- Choose Export CSV\n"
                                   "- Save the CSV file\n"
                                   "- Note: notes are not exported"));
}

void AviraFormat::formatDidEndCard() {
    if (cardBuilder()) {
        // The builder is still open, so the card is read through temporary() while the new title
        // goes to the builder.
        const XCardPtr card = cardBuilder()->temporary();
        if (card->title().isEmpty()) {
            for (const XFieldPtr &field : card->fields()) {
                // Empty website fields are passed over; if none has a value, the title stays
                // empty.
                if (field->type() == QLatin1String("website") && field->hasValue()) {
                    cardBuilder()->setTitle(field->value());
                    break;
                }
            }
        }
    }
    CsvFormat::formatDidEndCard();
}
