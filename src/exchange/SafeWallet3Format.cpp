/*
 * Reads elements whose names are numbers: the tables sort them into labels, cards and fields, and
 * the element name is consulted again for what the tables leave out. sanitizeFieldValue uses it to
 * recognise dates and formatDidEndField to set the field's type, before the field goes to the
 * card's notes or field list.
 */
#include "exchange/SafeWallet3Format.h"

#include "foundation/XCardBuilder.h"
#include "foundation/XFieldBuilder.h"

namespace {

// These are the two elements that formatDidEndField gives the type "date"; the two places must
// agree, or a converted date would lack its type.
bool isDateElement(const QString &name) {
    return name == QLatin1String("T261") || name == QLatin1String("T259");
}

} // namespace

SafeWallet3Format::SafeWallet3Format() {
    setName(QStringLiteral("SafeWallet 3.x"));
    setInstructions(QStringLiteral("- Start SafeWallet 3.x on your computer\n"
                                   "- Enter your password and log in\n"
                                   "- Select 'File' > 'Export' in the menu\n"
                                   "- Save the resulting XML file"));
    QHash<QString, QString> elements{{QStringLiteral("T3"), labelRole},
                                     {QStringLiteral("T21"), labelRole},
                                     {QStringLiteral("T4"), cardRole},
                                     {QStringLiteral("T22"), cardRole}};
    // Both ends are included, so T257 to T267 are all fields, also those without an entry in
    // elementTypes, such as T260.
    for (int number = 257; number <= 267; ++number)
        elements.insert(QStringLiteral("T%1").arg(number), fieldRole);
    setXmlElements(elements);
    setXmlAttributes({{labelRole, {{QStringLiteral("Caption"), nameRole}}},
                      {cardRole,
                       {{QStringLiteral("Caption"), nameRole},
                        {QStringLiteral("Icon"), symbolRole},
                        {QStringLiteral("URL"), fieldRole},
                        {QStringLiteral("Username"), fieldRole},
                        {QStringLiteral("Password"), fieldRole}}},
                      {fieldRole, {{QStringLiteral("Caption"), nameRole}, {textKey, valueRole}}}});
    setSymbols(symbolTable(260, {{1, "user"}, {3, "money"}, {4, "computer"}, {5, "bank"}, {6, "safe"}}));
}

QString SafeWallet3Format::sanitizeCardSymbol(const QString &icon) {
    // Text that is not a number is converted to 0 and looked up as index 0.
    return symbolAtIndex(icon.trimmed().toLongLong());
}

QString SafeWallet3Format::sanitizeFieldValue(const QString &value) {
    if (!isDateElement(elementName()) || value.size() < 8)
        return value;
    const QString date = dateStringFromDigits(value);
    return date.isNull() ? value : date;
}

void SafeWallet3Format::formatDidEndField() {
    static const QHash<QString, QString> elementTypes{
        {QStringLiteral("T261"), QStringLiteral("date")},    {QStringLiteral("T259"), QStringLiteral("date")},
        {QStringLiteral("T258"), QStringLiteral("number")},  {QStringLiteral("T263"), QStringLiteral("password")},
        {QStringLiteral("T264"), QStringLiteral("website")}, {QStringLiteral("T265"), QStringLiteral("email")},
        {QStringLiteral("T266"), QStringLiteral("phone")}};
    // The field taken below is used without a null check of its own and relies on this one.
    if (!fieldBuilder())
        return;
    // An element that is not listed gives an empty type, and the field keeps the type it had. The
    // type has to be set before takeField() hands over the finished field.
    const QString type = elementTypes.value(elementName());
    if (!type.isEmpty())
        fieldBuilder()->setType(type);
    const XFieldPtr field = takeField();
    if (!cardBuilder())
        return;
    if (field->name() == QLatin1String("Note"))
        cardBuilder()->setNotes(field->value());
    else
        cardBuilder()->addField(*field);
}
