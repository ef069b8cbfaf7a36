/*
 * Describes the XML layout in two tables for XmlFormat: which element plays which role, and where
 * each role finds its name and value.
 */
#include "exchange/PassdroidFormat.h"

PassdroidFormat::PassdroidFormat() {
    setName(QStringLiteral("Passdroid"));
    setInstructions(QStringLiteral("- Start Passdroid app on your phone\n"
                                   "- Enter your password and log in\n"
                                   "- Select 'Settings' in the menu\n"
                                   "- Select 'Import / Export' > 'Export to file'\n"
                                   "- Uncheck 'Encrypt the exported file' box and press 'Export'\n"
                                   "- Copy the resulting 'password_db.xml' file to a computer"));
    setXmlElements({{QStringLiteral("system"), cardRole},
                    {QStringLiteral("username"), fieldRole},
                    {QStringLiteral("password"), fieldRole},
                    {QStringLiteral("url"), fieldRole},
                    {QStringLiteral("note"), notesRole}});
    // A card takes its name from an attribute, but a field is named by its own tag and valued by
    // its text: a username element holding "ann" gives the name "username" and the value "ann".
    setXmlAttributes({{cardRole, {{QStringLiteral("name"), nameRole}}},
                      {fieldRole, {{tagKey, nameRole}, {textKey, valueRole}}},
                      {notesRole, {{textKey, valueRole}}}});
}
