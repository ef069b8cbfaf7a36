/*
 * Describes groups, entries and fields as labels, cards and fields for XmlFormat, and adds what
 * the tables cannot express. A group's icon number is turned into a symbol and kept in m_symbol,
 * and cards started afterwards take it from there. Hidden fields are turned into passwords.
 */
#include "exchange/PocketFormat.h"

#include "foundation/XFieldBuilder.h"

PocketFormat::PocketFormat() {
    setName(QStringLiteral("Pocket"));
    setInstructions(QStringLiteral("- Start Pocket app on your phone\n"
                                   "- Enter your password and log in\n"
                                   "- Press 'CONFIG', then 'Export'\n"
                                   "- Save the resulting XML file to the external storage\n"
                                   "- Copy the exported XML file to a computer"));
    setXmlElements({{QStringLiteral("group"), labelRole},
                    {QStringLiteral("entry"), cardRole},
                    {QStringLiteral("field"), fieldRole}});
    // Text is read from attributes throughout; even an entry's notes are an attribute, not an
    // element.
    setXmlAttributes({{labelRole, {{QStringLiteral("title"), nameRole}}},
                      {cardRole, {{QStringLiteral("title"), nameRole}, {QStringLiteral("notes"), notesRole}}},
                      {fieldRole, {{QStringLiteral("title"), nameRole}, {QStringLiteral("value"), valueRole}}}});
    // Pairs of icon number and symbol name. Numbers such as 0, 1 and 8 have no entry here. The
    // highest number listed is 31, one below the first argument.
    setSymbols(symbolTable(32, {{2, "credit_card"},
                                {3, "web_site"},
                                {4, "web_site"},
                                {5, "bank"},
                                {6, "airplane"},
                                {7, "user"},
                                {9, "cd"},
                                {11, "car"},
                                {12, "user"},
                                {14, "money"},
                                {15, "health_insurance"},
                                {16, "health_insurance"},
                                {17, "membership"},
                                {19, "computer"},
                                {21, "computer"},
                                {24, "email"},
                                {26, "computer"},
                                {27, "bag"},
                                {28, "lock"},
                                {29, "insurance"},
                                {30, "user"},
                                {31, "key"}}));
}

// Without clearing the symbol, cards standing before the first group of the next file would take
// the last icon of the previous one.
void PocketFormat::reset() {
    XmlFormat::reset();
    m_symbol.reset();
}

// Only the exact text "true" changes the type; with any other value, or with no field open,
// nothing happens.
void PocketFormat::formatDidFindFieldAttribute(const QString &name, const QString &value) {
    if (fieldBuilder() && name == QLatin1String("hidden") && value == QLatin1String("true"))
        fieldBuilder()->setType(QStringLiteral("password"));
}

void PocketFormat::formatDidFindLabelAttribute(const QString &name, const QString &value) {
    // The icon is written as the word "icon" and its number; a shorter text reads as number 0.
    if (name == QLatin1String("icon"))
        m_symbol = symbolAtIndex(value.mid(4).trimmed().toLongLong());
}

void PocketFormat::formatDidStartCard() {
    XmlFormat::formatDidStartCard();
    // The symbol is read but not cleared, so each card of the group gets it. The base call stands
    // first because the builder is used right after it.
    if (m_symbol && cardBuilder())
        cardBuilder()->setSymbol(*m_symbol).resetUseWebsiteIcon();
}
