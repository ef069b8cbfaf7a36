/*
 * Turns each CSV record into a card. The constructor gives columns 0, 1 and 3 the title, symbol
 * and notes roles, while formatDidFindField handles column 2 as groups and each column from 4 on
 * as one packed field. Such a cell is split into name, type code and value, and the name and code
 * together choose the final name, field type and autofill hint. The lookup tables are filled once
 * in the constructor and only read afterwards.
 */
#include "exchange/MSecureFormat6.h"

#include "exchange/ImportText.h"
#include "foundation/NameUtils.h"

namespace {

// This code keys an entry in both hint tables and is also tested in getFieldName, so the three
// uses have to agree.
const QString oneTimePasswordCode = QStringLiteral("13");

} // namespace

MSecureFormat6::MSecureFormat6() {
    setName(QStringLiteral("mSecure 6"));
    setHasHeaders(true);
    setInstructions(QStringLiteral("- Start mSecure 6 on your computer\n"
                                   "- Enter your password and log in\n"
                                   "- Choose File > Export > CSV File\n"
                                   "- Save the CSV file"));
    // Column 2 has no role because it can hold several groups, which formatDidFindField has to
    // split.
    setCsvFields({{0, titleRole}, {1, symbolRole}, {3, notesRole}});
    m_msSymbols = {
        {QStringLiteral("Bank Account"), QStringLiteral("bank")},
        {QStringLiteral("Calling Card"), QStringLiteral("phone")},
        {QStringLiteral("Combination"), QStringLiteral("lock")},
        {QStringLiteral("Credit Card"), QStringLiteral("credit_card")},
        {QStringLiteral("Drivers License"), QStringLiteral("user")},
        {QStringLiteral("Email Account"), QStringLiteral("email")},
        {QStringLiteral("Frequent Flyer"), QStringLiteral("airplane")},
        {QStringLiteral("Identity"), QStringLiteral("user")},
        {QStringLiteral("Insurance Info"), QStringLiteral("insurance")},
        {QStringLiteral("Login"), QStringLiteral("web_site")},
        {QStringLiteral("Membership"), QStringLiteral("membership")},
        {QStringLiteral("Outdoor License"), QStringLiteral("user")},
        {QStringLiteral("Passport"), QStringLiteral("passport")},
        {QStringLiteral("Prescription"), QStringLiteral("health_insurance")},
        {QStringLiteral("Registration Code"), QStringLiteral("cd")},
        {QStringLiteral("Reward Program"), QStringLiteral("membership")},
        {QStringLiteral("Router Settings"), QStringLiteral("wifi")},
        {QStringLiteral("Secure Note"), QStringLiteral("note")},
        {QStringLiteral("Social Security"), QStringLiteral("social_security")},
        {QStringLiteral("Software License"), QStringLiteral("key")},
        {QStringLiteral("Vehicle Info"), QStringLiteral("car")},
        {QStringLiteral("Voice Mail"), QStringLiteral("phone")},
    };
    // Keys are the type codes as text, just as they are cut from the cell. A code without an
    // entry, such as "3", makes getFieldType guess from the field's name instead.
    m_typeHints = {
        {QStringLiteral("2"), QStringLiteral("website")},  {QStringLiteral("4"), QStringLiteral("phone")},
        {QStringLiteral("5"), QStringLiteral("email")},    {QStringLiteral("7"), QStringLiteral("login")},
        {QStringLiteral("8"), QStringLiteral("password")}, {QStringLiteral("9"), QStringLiteral("pin")},
        {QStringLiteral("10"), QStringLiteral("date")},    {QStringLiteral("11"), QStringLiteral("expiry")},
        {QStringLiteral("12"), QStringLiteral("number")},  {oneTimePasswordCode, QStringLiteral("one_time_password")}};
    m_autofillHints = {{QStringLiteral("2"), QStringLiteral("url")},
                       {QStringLiteral("5"), QStringLiteral("username")},
                       {QStringLiteral("7"), QStringLiteral("username")},
                       {QStringLiteral("8"), QStringLiteral("current-password")},
                       {QStringLiteral("9"), QStringLiteral("cc-csc")},
                       {QStringLiteral("10"), QStringLiteral("off")},
                       {QStringLiteral("11"), QStringLiteral("cc-exp")},
                       {QStringLiteral("12"), QStringLiteral("cc-number")},
                       {oneTimePasswordCode, QStringLiteral("one-time-code")}};
}

// The replacement is two characters, a backslash and an "n", not a real line break, so a
// multi-line value stays on one line of the CSV text.
QString MSecureFormat6::sanitizeCsvInput(const QString &text) {
    // Line breaks inside a value are written as vertical tabs; the notes turn them back.
    return QString(text).replace(u'\v', QStringLiteral("\\n"));
}

// Keeps what precedes the first bar: "Bank|x" gives "Bank", and a title without a bar is returned
// whole.
QString MSecureFormat6::sanitizeCardTitle(const QString &title) {
    return title.section(u'|', 0, 0);
}

QString MSecureFormat6::sanitizeCardNotes(const QString &notes) {
    return QString(notes).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
}

// The type must match a table key exactly, including case; other types get the "default" symbol.
QString MSecureFormat6::sanitizeCardSymbol(const QString &type) {
    return m_msSymbols.value(type, QStringLiteral("default"));
}

void MSecureFormat6::formatDidStartCard() {
    CsvFormat::formatDidStartCard();
    // A record without field cells is a note.
    cardBuilder()->setType(QStringLiteral("note"));
}

void MSecureFormat6::formatDidFindField(const QString &text, qint64 index) {
    if (index == 2) {
        // The cell "Work,Home" gives two calls, one for "Work" and one for "Home".
        for (const QString &group : text.split(u','))
            formatDidFindLabel(group);
        return;
    }
    if (index < 4)
        return;
    // The type changes before the cell is checked, so even a cell too short to give a field turns
    // the record from a note into a card.
    cardBuilder()->setType(QStringLiteral("card"));
    const QStringList pieces = text.split(u'|');
    // Three pieces are needed because index 2 is read below. For example, "Login|7|me" gives the
    // name "Login", the type "login" and the value "me".
    if (pieces.size() < 3)
        return;
    const QString &name = pieces.at(0);
    const QString &typeId = pieces.at(1);
    formatDidFindFieldName(getFieldName(name, typeId), pieces.at(2), getFieldType(name, typeId),
                           getAutofill(name, typeId));
}

QString MSecureFormat6::getFieldName(const QString &name, const QString &typeId) const {
    // Only a one-time password gets a substitute name; an empty name with another code stays
    // empty.
    if (name.isEmpty() && typeId == oneTimePasswordCode)
        return ImportText::databaseText("one_time_password_field");
    return name;
}

QString MSecureFormat6::getFieldType(const QString &name, const QString &typeId) const {
    // The two name-dependent cases must come before the table lookup, which would answer "pin" for
    // code 9 and "date" for code 10 whatever the name. Code 9 remains "pin" only if isCcPin
    // accepts the name.
    if (typeId == QLatin1String("9") && !NameUtils::isCcPin(name))
        return QStringLiteral("secret");
    if (typeId == QLatin1String("10") && NameUtils::isExpiry(name))
        return QStringLiteral("expiry");
    if (!typeId.isEmpty() && m_typeHints.contains(typeId))
        return m_typeHints.value(typeId);
    return guessFieldType(name);
}

QString MSecureFormat6::getAutofill(const QString &name, const QString &typeId) const {
    // The name outranks the code here: a card PIN with code 9 gets "off", not the "cc-csc" of the
    // table. A code missing from the table gives an empty hint.
    if (NameUtils::isCcPin(name))
        return QStringLiteral("off");
    return m_autofillHints.value(typeId);
}
