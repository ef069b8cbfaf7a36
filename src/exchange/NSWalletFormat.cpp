/*
 * Describes the XML layout to the base class as tables: which elements are cards and fields, and
 * which attributes carry their names, symbols, types and values. The overrides then translate type
 * codes, reformat dates and drop folders.
 */
#include "exchange/NSWalletFormat.h"

NSWalletFormat::NSWalletFormat() {
    setName(QStringLiteral("NSWallet"));
    setInstructions(QStringLiteral("- Start NSWallet app on your phone\n"
                                   "- Enter your password and log in\n"
                                   "- Select 'Backup/Restore' in the menu\n"
                                   "- Then select 'Export to xml file' in the menu\n"
                                   "- Copy the resulting XML file to a computer"));
    setXmlElements({{QStringLiteral("item"), cardRole}, {QStringLiteral("field"), fieldRole}});
    // Attributes are grouped by the role of their element, so "name" on an item and "label" on a
    // field can both be a nameRole.
    setXmlAttributes({{cardRole, {{QStringLiteral("name"), nameRole}, {QStringLiteral("icon"), symbolRole}}},
                      {fieldRole,
                       {{QStringLiteral("label"), nameRole},
                        {QStringLiteral("type"), typeRole},
                        {QStringLiteral("value"), valueRole}}}});
    // The codes mapped to this default need no special handling, so one constant keeps them alike.
    const QString text = XField::defaultType;
    m_fieldTypes = {{QStringLiteral("ACNT"), text},
                    {QStringLiteral("NAME"), text},
                    {QStringLiteral("NOTE"), text},
                    {QStringLiteral("SQUE"), text},
                    {QStringLiteral("SNUM"), text},
                    {QStringLiteral("TIME"), text},
                    {QStringLiteral("CARD"), QStringLiteral("number")},
                    {QStringLiteral("DATE"), QStringLiteral("date")},
                    {QStringLiteral("EXPD"), QStringLiteral("date")},
                    {QStringLiteral("MAIL"), QStringLiteral("email")},
                    {QStringLiteral("PINC"), QStringLiteral("pin")},
                    {QStringLiteral("PASS"), QStringLiteral("password")},
                    {QStringLiteral("SANS"), QStringLiteral("password")},
                    {QStringLiteral("PHON"), QStringLiteral("phone")},
                    {QStringLiteral("USER"), QStringLiteral("login")},
                    {QStringLiteral("LINK"), QStringLiteral("website")}};
}

// A code that is not in the table gives an empty type.
QString NSWalletFormat::sanitizeFieldType(const QString &type) {
    return m_fieldTypes.value(type);
}

QString NSWalletFormat::sanitizeFieldValue(const QString &value) {
    // Compares with the translated type, not the code, so both "DATE" and "EXPD" values qualify. A
    // value of another length cannot be eight digits and is kept as written.
    if (openFieldType() != QLatin1String("date") || value.size() != 8)
        return value;
    const QString date = dateStringFromDigits(value);
    // Eight characters may still not form a date; then the original text is kept instead of being
    // lost.
    return date.isNull() ? value : date;
}

void NSWalletFormat::formatDidFindCardAttribute(const QString &name, const QString &value) {
    // "folder" has no role in the constructor's table, so it is tested here. Only the exact value
    // "true" drops the item.
    if (name == QLatin1String("folder") && value == QLatin1String("true"))
        dropCard();
}
