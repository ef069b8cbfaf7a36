/*
 * Reads KeePass XML mostly through tables given to XmlFormat: which element plays which role,
 * where a role's text comes from, and which elements to skip. In code it adds two steps: an icon
 * number is turned into a symbol through the symbol table, and each finished field is routed to
 * the card's title, its notes or its list of fields.
 */
#include "exchange/KeePassFormat.h"

#include "foundation/XCardBuilder.h"

KeePassFormat::KeePassFormat() {
    setName(QStringLiteral("KeePass 2.x"));
    setInstructions(QStringLiteral("- Start KeePass 2.x app on your computer\n"
                                   "- Enter your password and log in\n"
                                   "- Select 'File' > 'Export...' in the menu\n"
                                   "- Choose 'KeePass XML (2.x)' format\n"
                                   "- Save the resulting XML file"));
    // Two elements share nameRole: "Name", which names a group, and "Key", which names a string of
    // an entry.
    setXmlElements({{QStringLiteral("Group"), labelRole},
                    {QStringLiteral("Entry"), cardRole},
                    {QStringLiteral("Name"), nameRole},
                    {QStringLiteral("IconID"), symbolRole},
                    {QStringLiteral("String"), fieldRole},
                    {QStringLiteral("Key"), nameRole},
                    {QStringLiteral("Value"), valueRole}});
    setXmlAttributes({{nameRole, {{textKey, valueRole}}},
                      {symbolRole, {{textKey, valueRole}}},
                      {valueRole, {{textKey, valueRole}}}});
    // Old versions of an entry are entries nested in it, and the keys of attachments and custom
    // data would otherwise name the card: none of them belongs to the entry's own content.
    setSkippedElements({QStringLiteral("History"), QStringLiteral("Binary"), QStringLiteral("CustomData"),
                        QStringLiteral("Meta"), QStringLiteral("DeletedObjects")});
    // The size is one more than the highest index listed, 68. The list has gaps: icon 2, for
    // example, has no symbol of its own.
    setSymbols(symbolTable(
        69, {{0, "key"},         {1, "web_site"},  {3, "network"},   {5, "blog"},   {8, "web_site"},  {9, "user"},
             {12, "wifi"},       {13, "key"},      {16, "web_site"}, {17, "cd"},    {18, "computer"}, {19, "email"},
             {29, "computer"},   {30, "computer"}, {35, "computer"}, {37, "bank"},  {38, "windows"},  {47, "box"},
             {51, "lock"},       {52, "lock"},     {58, "user"},     {60, "house"}, {62, "computer"}, {64, "computer"},
             {65, "worldpress"}, {66, "money"},    {68, "phone"}}));
}

QString KeePassFormat::sanitizeCardSymbol(const QString &icon) {
    // Text that is not a number converts to 0, so a missing or damaged icon is looked up like icon
    // 0.
    return symbolAtIndex(icon.trimmed().toLongLong());
}

void KeePassFormat::formatDidEndField() {
    // Taken before the card builder is checked, so a field that ends outside a card is removed and
    // dropped.
    const XFieldPtr field = takeField();
    if (!field || !cardBuilder())
        return;
    // Exact, case-sensitive matches: a string named "title" stays an ordinary field.
    if (field->name() == QLatin1String("Notes"))
        cardBuilder()->setNotes(field->value());
    else if (field->name() == QLatin1String("Title"))
        cardBuilder()->setTitle(field->value());
    else
        cardBuilder()->addField(*field);
}
