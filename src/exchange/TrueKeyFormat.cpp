/*
 * Collects one CSV line at a time and turns it into a card. The start of a card empties m_fields,
 * each value found is appended there, and the end of the card reads the "kind" column to choose
 * the login, note or wallet filler. Values are looked up by header name, so the order of columns
 * in the file does not matter. The tables built in the constructor serve the wallet items.
 */
#include "exchange/TrueKeyFormat.h"

#include "exchange/ImportText.h"
#include "foundation/MiscUtils.h"

TrueKeyFormat::TrueKeyFormat() {
    setName(QStringLiteral("True Key"));
    setHasHeaders(true);
    // Kind to its wallet headers, in the order their fields are added to the card. Each header
    // also needs an entry in m_fieldNames, or addWalletItem skips it.
    m_headerDict = {
        {QStringLiteral("cc"),
         {QStringLiteral("cardholder"), QStringLiteral("number"), QStringLiteral("expiryDate"),
          QStringLiteral("issueDate")}},
        {QStringLiteral("ssn"), {QStringLiteral("firstName"), QStringLiteral("lastName"), QStringLiteral("number")}},
        {QStringLiteral("membership"),
         {QStringLiteral("memberId"), QStringLiteral("expiryDate"), QStringLiteral("password"),
          QStringLiteral("firstName"), QStringLiteral("lastName"), QStringLiteral("memberSince"),
          QStringLiteral("phoneNumber"), QStringLiteral("streetNumber"), QStringLiteral("street"),
          QStringLiteral("city"), QStringLiteral("zipCode"), QStringLiteral("email")}},
        {QStringLiteral("drivers"),
         {QStringLiteral("number"), QStringLiteral("expirationDate"), QStringLiteral("firstName"),
          QStringLiteral("lastName"), QStringLiteral("gender"), QStringLiteral("state"), QStringLiteral("dateOfBirth"),
          QStringLiteral("issueDate")}},
        {QStringLiteral("passport"),
         {QStringLiteral("number"), QStringLiteral("deliveryPlace"), QStringLiteral("issuedDate"),
          QStringLiteral("expirationDate"), QStringLiteral("firstName"), QStringLiteral("lastName"),
          QStringLiteral("dateOfBirth"), QStringLiteral("country"), QStringLiteral("gender")}},
        {QStringLiteral("identity"),
         {QStringLiteral("firstName"), QStringLiteral("lastName"), QStringLiteral("gender"), QStringLiteral("company"),
          QStringLiteral("telephone"), QStringLiteral("email"), QStringLiteral("dateOfBirth"),
          QStringLiteral("streetNumber"), QStringLiteral("street"), QStringLiteral("city"), QStringLiteral("zipCode"),
          QStringLiteral("state"), QStringLiteral("website")}}};
    m_symbolDict = {{QStringLiteral("drivers"), QStringLiteral("id")},
                    {QStringLiteral("ssn"), QStringLiteral("social_security")},
                    {QStringLiteral("passport"), QStringLiteral("passport")},
                    {QStringLiteral("membership"), QStringLiteral("membership")},
                    {QStringLiteral("cc"), QStringLiteral("credit_card")},
                    {QStringLiteral("identity"), QStringLiteral("user")}};
    // Header to the field name given to the card. The table is also a filter: "kind", "title",
    // "note" and "name" have no entry, so they do not become wallet fields even when the file's
    // header line serves as the list.
    m_fieldNames = {
        {QStringLiteral("cardholder"), QStringLiteral("Card Holder")},
        {QStringLiteral("city"), QStringLiteral("City")},
        {QStringLiteral("company"), QStringLiteral("Company")},
        {QStringLiteral("country"), QStringLiteral("Country")},
        {QStringLiteral("dateOfBirth"), QStringLiteral("Date of Birth")},
        {QStringLiteral("deliveryPlace"), QStringLiteral("Issueing Country")},
        {QStringLiteral("email"), QStringLiteral("Email")},
        {QStringLiteral("expirationDate"), QStringLiteral("Expiration")},
        {QStringLiteral("expiryDate"), QStringLiteral("Expiration")},
        {QStringLiteral("firstName"), QStringLiteral("First Name")},
        {QStringLiteral("gender"), QStringLiteral("Gender")},
        {QStringLiteral("issueDate"), QStringLiteral("Issued")},
        {QStringLiteral("issuedDate"), QStringLiteral("Issued")},
        {QStringLiteral("lastName"), QStringLiteral("Last Name")},
        {QStringLiteral("memberId"), QStringLiteral("Member ID")},
        {QStringLiteral("memberSince"), QStringLiteral("Member Since")},
        {QStringLiteral("memo"), QStringLiteral("Memo")},
        {QStringLiteral("number"), QStringLiteral("Number")},
        {QStringLiteral("password"), QStringLiteral("Password")},
        {QStringLiteral("phoneNumber"), QStringLiteral("Phone")},
        {QStringLiteral("state"), QStringLiteral("State")},
        {QStringLiteral("street"), QStringLiteral("Street")},
        {QStringLiteral("streetNumber"), QStringLiteral("Street Number")},
        {QStringLiteral("telephone"), QStringLiteral("Phone")},
        {QStringLiteral("url"), QStringLiteral("Website")},
        {QStringLiteral("website"), QStringLiteral("Website")},
        {QStringLiteral("zipCode"), QStringLiteral("Zip Code")},
        {QStringLiteral("login"), QStringLiteral("Login")},
    };
    // A date header missing from this list would keep its raw export text.
    m_dateFields = {QStringLiteral("dateOfBirth"), QStringLiteral("expirationDate"), QStringLiteral("expiryDate"),
                    QStringLiteral("issueDate"),   QStringLiteral("issuedDate"),     QStringLiteral("memberSince")};
    setInstructions(
        QStringLiteral("- Open the True Key extension in Google Chrome\n"
                       "- Open its settings, then App Settings > Export Data\n"
                       "- Save the CSV file\n"
                       "- Note: some browsers lack the export, and the text of safe notes is not exported"));
}

void TrueKeyFormat::formatDidStartCard() {
    CsvFormat::formatDidStartCard();
    // Without this, the previous line's values would stay in front and column lookups would hit
    // the old line.
    m_fields.clear();
}

// A value's position in m_fields serves as its column number, so values must arrive in column
// order, empty ones included; the index argument is not used.
void TrueKeyFormat::formatDidFindField(const QString &text, qint64) {
    m_fields.append(text);
}

void TrueKeyFormat::formatDidEndCard() {
    // With no open card the base class is not called either.
    if (!cardBuilder())
        return;
    // A line without a kind gives an empty text here and ends up as a wallet item, as does a kind
    // the tables do not know.
    const QString kind = fieldWithName(QStringLiteral("kind")).value_or(QString());
    if (kind == QLatin1String("login"))
        addLoginItem();
    else if (kind == QLatin1String("note"))
        addNoteItem();
    else
        addWalletItem();
    CsvFormat::formatDidEndCard();
}

// Matches the header's position in the header line to a value. The result is nullopt for a header
// the file lacks and also for a short line: with the header at position 5 and only 4 values read,
// 5 >= 4 and there is nothing to return.
std::optional<QString> TrueKeyFormat::fieldWithName(const QString &header) const {
    const qsizetype index = headers().indexOf(header);
    if (index < 0 || index >= m_fields.size())
        return std::nullopt;
    return m_fields.at(index);
}

// A login takes its title from the "name" column, while notes and wallet items use "title". The
// three fields are handed to the builder even when their columns are missing, with empty values.
void TrueKeyFormat::addLoginItem() {
    XCardBuilder &card = *cardBuilder();
    card.setTitle(fieldWithName(QStringLiteral("name")).value_or(QString()))
        .setNotes(fieldWithName(QStringLiteral("note")).value_or(QString()));
    card.addFieldWithName(ImportText::databaseText("login_field"),
                          fieldWithName(QStringLiteral("login")).value_or(QString()), QStringLiteral("login"));
    card.addFieldWithName(ImportText::databaseText("password_field"),
                          fieldWithName(QStringLiteral("password")).value_or(QString()), QStringLiteral("password"));
    card.addFieldWithName(ImportText::databaseText("url_field"),
                          fieldWithName(QStringLiteral("url")).value_or(QString()), QStringLiteral("website"));
    card.addLabelWithId(addLabel(QStringLiteral("Logins")));
}

// The note's text goes into the card's notes, not into a field, and the card type is set
// explicitly, which the other two fillers do not do.
void TrueKeyFormat::addNoteItem() {
    cardBuilder()
        ->setType(QStringLiteral("note"))
        .setSymbol(QStringLiteral("note"))
        .setTitle(fieldWithName(QStringLiteral("title")).value_or(QString()))
        .setNotes(fieldWithName(QStringLiteral("note")).value_or(QString()))
        .addLabelWithId(addLabel(QStringLiteral("Safe Notes")));
}

// Adds one field per listed header that has both a field name and a column in the file. For kind
// "ssn" that gives First Name, Last Name and Number in this order, wherever the columns stand. An
// unknown kind follows the file's column order and sets no symbol.
void TrueKeyFormat::addWalletItem() {
    XCardBuilder &card = *cardBuilder();
    card.setTitle(fieldWithName(QStringLiteral("title")).value_or(QString()))
        .setNotes(fieldWithName(QStringLiteral("note")).value_or(QString()));
    const QString kind = fieldWithName(QStringLiteral("kind")).value_or(QString());
    if (m_symbolDict.contains(kind))
        card.setSymbol(m_symbolDict.value(kind));
    // The kind's own list shows every field of that kind, empty or not; the file's header line
    // only the columns that hold something.
    const auto list = m_headerDict.constFind(kind);
    const bool ownList = list != m_headerDict.constEnd();
    for (const QString &header : ownList ? *list : headers()) {
        const auto name = m_fieldNames.constFind(header);
        // A header from the kind's list can be absent from this file; its field is then left out,
        // not added empty.
        const qsizetype column = headers().indexOf(header);
        if (name == m_fieldNames.constEnd() || column < 0)
            continue;
        // On a short line value() gives an empty text, where at() would need a valid index.
        const QString value = m_fields.value(column);
        if (!ownList && value.isEmpty())
            continue;
        card.addFieldWithName(*name, fieldValue(value, header), guessFieldType(*name));
    }
    card.addLabelWithId(addLabel(QStringLiteral("Wallet")));
}

QString TrueKeyFormat::fieldValue(const QString &value, const QString &header) const {
    if (header == QLatin1String("gender"))
        return value == QLatin1String("0") ? QStringLiteral("Male") : QStringLiteral("Female");
    // A date-time such as 2020-05-01T10:30:00 has 19 characters and passes the length test; a
    // plain 2020-05-01 has 10 and is kept as written. A long text that does not parse also falls
    // through unchanged.
    if (m_dateFields.contains(header) && value.size() > 18) {
        const QDateTime date = ImportText::dateTimeFromIsoText(value);
        if (date.isValid())
            return MiscUtils::dateStringFromDate(date);
    }
    return value;
}
