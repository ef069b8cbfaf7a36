/*
 * Describes a nested XML export through tables: elements and attributes map to roles, and numeric
 * icon and type codes to symbols and field types. The overrides add one piece of state, m_labelId,
 * the id of the folder being read. It is set from the folder's "id" attribute, checked when a card
 * starts, and zeroed when a folder ends or the format is reset, so that later cards are not judged
 * by an old folder.
 */
#include "exchange/HandySafeFormat.h"

namespace {

// The source's folder whose cards are left out.
constexpr qint64 skippedFolderId = 100;

} // namespace

HandySafeFormat::HandySafeFormat() {
    setName(QStringLiteral("Handy Safe Pro"));
    setInstructions(QStringLiteral("- Start Handy Safe Desktop app on your computer\n"
                                   "- Enter your password and log in\n"
                                   "- Select 'File' > 'Export...' in the menu\n"
                                   "- Save the resulting XML file"));
    setXmlElements({{QStringLiteral("Folder"), labelRole},
                    {QStringLiteral("Card"), cardRole},
                    {QStringLiteral("Field"), fieldRole},
                    {QStringLiteral("Note"), notesRole}});
    // The folder's "id" has no role in this table; formatDidFindLabelAttribute() picks it out by
    // name.
    setXmlAttributes(
        {{labelRole, {{QStringLiteral("name"), nameRole}}},
         {cardRole, {{QStringLiteral("name"), nameRole}, {QStringLiteral("icon"), symbolRole}}},
         {fieldRole, {{QStringLiteral("name"), nameRole}, {QStringLiteral("type"), typeRole}, {textKey, valueRole}}},
         {notesRole, {{textKey, valueRole}}}});
    // The size 68 is one more than the highest index listed, 67. Some indexes in between, such as
    // 4 and 10, have no entry.
    setSymbols(symbolTable(
        68, {{1, "bank"},         {2, "phone"},        {3, "car"},          {5, "lock"},      {6, "user"},
             {7, "credit_card"},  {8, "user"},         {9, "phone"},        {11, "phone"},    {12, "user"},
             {13, "insurance"},   {14, "eye"},         {16, "membership"},  {18, "user"},     {19, "key"},
             {21, "cd"},          {23, "cd"},          {24, "voicemail"},   {25, "web_site"}, {26, "house"},
             {27, "credit_card"}, {28, "credit_card"}, {29, "credit_card"}, {30, "email"},    {31, "web_site"},
             {32, "mastercard"},  {33, "visa"},        {34, "credit_card"}, {35, "y"},        {36, "wifi"},
             {37, "g"},           {38, "user"},        {39, "web_site"},    {40, "f"},        {41, "windows"},
             {42, "web_site"},    {43, "windows"},     {44, "web_site"},    {45, "web_site"}, {46, "web_site"},
             {47, "web_site"},    {48, "web_site"},    {49, "web_site"},    {50, "web_site"}, {51, "web_site"},
             {52, "web_site"},    {53, "web_site"},    {54, "web_site"},    {55, "g"},        {56, "s"},
             {57, "blog"},        {58, "web_site"},    {59, "windows"},     {60, "t"},        {61, "computer"},
             {62, "computer"},    {63, "key"},         {64, "laptop"},      {65, "safe"},     {66, "phone"},
             {67, "phone"}}));
}

// Clears the id as well, since a file that broke off inside a folder would otherwise affect the
// next one.
void HandySafeFormat::reset() {
    XmlFormat::reset();
    m_labelId = 0;
}

// " 7 " gives "credit_card". Text that is not a number converts to 0, an index the table does not
// list.
QString HandySafeFormat::sanitizeCardSymbol(const QString &icon) {
    return symbolAtIndex(icon.trimmed().toLongLong());
}

// " 6 " gives "password". Codes without a case, and text that is not a number (read as 0), give
// the default type.
QString HandySafeFormat::sanitizeFieldType(const QString &type) {
    switch (type.trimmed().toInt()) {
    case 1:
        return QStringLiteral("number");
    case 2:
        return QStringLiteral("phone");
    case 3:
        return QStringLiteral("date");
    case 6:
        return QStringLiteral("password");
    default:
        return XField::defaultType;
    }
}

void HandySafeFormat::formatDidFindLabelAttribute(const QString &name, const QString &value) {
    // An id that is not a number becomes 0, the same value as for no folder.
    if (name == QLatin1String("id"))
        m_labelId = value.trimmed().toLongLong();
}

void HandySafeFormat::formatDidEndLabel() {
    m_labelId = 0;
    XmlFormat::formatDidEndLabel();
}

// Leaves out a card by not calling the base method. This works because a folder's attributes stand
// in its start tag, ahead of the cards inside it.
void HandySafeFormat::formatDidStartCard() {
    if (m_labelId == skippedFolderId)
        return;
    XmlFormat::formatDidStartCard();
}
