/*
 * Builds cards from rows whose meaning depends on their type column. Cells are only collected in
 * m_fields while a row is read; at its end formatDidEndCard looks them up by header name and
 * passes the row to the method for logins, notes or credit cards. Rows in the trash and rows of
 * other types are discarded.
 */
#include "exchange/RememBearFormat.h"

#include "exchange/ImportText.h"

RememBearFormat::RememBearFormat() {
    setName(QStringLiteral("RememBear"));
    setHasHeaders(true);
    setInstructions(QStringLiteral("- Start RememBear on your computer and log in\n"
                                   "- Open Settings > Account and press Export\n"
                                   "- The CSV file is saved to your Downloads folder"));
}

// Cells left from the previous row would shift the positions that fieldWithName relies on.
void RememBearFormat::formatDidStartCard() {
    CsvFormat::formatDidStartCard();
    m_fields.clear();
}

// The index is ignored, so a cell's place in the list matches its header only if the cells arrive
// in column order without gaps.
void RememBearFormat::formatDidFindField(const QString &text, qint64) {
    m_fields.append(text);
}

void RememBearFormat::formatDidEndCard() {
    if (!cardBuilder())
        return;
    const QString trash = value("trash");
    const QString type = value("type");
    // Both spellings of a set flag are accepted; any other text, or none, keeps the row.
    if (trash == QLatin1String("true") || trash == QLatin1String("1")) {
        closeCard();
        return;
    }
    if (type == QLatin1String("LoginItem")) {
        addLoginItem();
    } else if (type == QLatin1String("NoteItem")) {
        addNoteItem();
    } else if (type == QLatin1String("CreditCardItem")) {
        addCreditCardItem();
    } else {
        // The card is closed and the base class's end step is left out, as for trash.
        closeCard();
        return;
    }
    CsvFormat::formatDidEndCard();
}

// Gives no value when the header is unknown or the row is too short: a header at position 5 finds
// nothing in a row of four cells. If a header occurs twice, the first one counts.
std::optional<QString> RememBearFormat::fieldWithName(const QString &header) const {
    const qsizetype index = headers().indexOf(header);
    if (index < 0 || index >= m_fields.size())
        return std::nullopt;
    return m_fields.at(index);
}

void RememBearFormat::addLoginItem() {
    cardBuilder()
        ->setTitle(value("name"))
        .setNotes(value("notes"))
        .addFieldWithName(ImportText::databaseText("login_field"), value("username"), QStringLiteral("login"))
        .addFieldWithName(ImportText::databaseText("password_field"), value("password"), QStringLiteral("password"))
        .addFieldWithName(ImportText::databaseText("url_field"), value("website"), QStringLiteral("website"))
        .addLabelWithId(addLabel(QStringLiteral("Logins")));
}

// The type is set explicitly, as this card has no fields, only a title and notes.
void RememBearFormat::addNoteItem() {
    cardBuilder()
        ->setType(QStringLiteral("note"))
        .setSymbol(QStringLiteral("note"))
        .setTitle(value("name"))
        .setNotes(value("notes"))
        .addLabelWithId(addLabel(QStringLiteral("Secure Notes")));
}

// Fields are added in several steps so that the expiry can be left out without disturbing the
// order of the others.
void RememBearFormat::addCreditCardItem() {
    XCardBuilder &card = *cardBuilder();
    card.setSymbol(QStringLiteral("credit_card")).setTitle(value("name")).setNotes(value("notes"));
    card.addFieldWithName(ImportText::databaseText("type_field"), value("cardType"), QStringLiteral("text"))
        .addFieldWithName(ImportText::databaseText("holder_field"), value("cardholder"), QStringLiteral("text"))
        .addFieldWithName(ImportText::databaseText("number_field"), value("number"), QStringLiteral("number"))
        .addFieldWithName(ImportText::databaseText("cvv_field"), value("verification"), QStringLiteral("pin"));
    const QString month = value("expiryMonth");
    const QString year = value("expiryYear");
    // Both parts are needed for a date; "4" and "2027" give "4/2027", with no zero put before the
    // month.
    if (!month.isEmpty() && !year.isEmpty())
        card.addFieldWithName(ImportText::databaseText("expires_field"), month + u'/' + year, QStringLiteral("expiry"));
    card.addFieldWithName(ImportText::databaseText("pin_field"), value("pin"), QStringLiteral("pin"))
        .addFieldWithName(QStringLiteral("Zip Code"), value("zipCode"), QStringLiteral("number"))
        .addLabelWithId(addLabel(QStringLiteral("Credit Cards")));
}
