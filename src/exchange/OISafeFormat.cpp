/*
 * Sets up a CSV import in which six columns get their roles by position, 0 to 5; the rest is
 * inherited from CsvFormat.
 */
#include "exchange/OISafeFormat.h"

OISafeFormat::OISafeFormat() {
    setName(QStringLiteral("OI Safe"));
    setHasHeaders(true);
    setCsvFields({{0, labelRole}, {1, titleRole}, {2, urlRole}, {3, loginRole}, {4, passwordRole}, {5, notesRole}});
    setInstructions(QStringLiteral("- Open OI Safe on the phone and log in\n"
                                   "- Choose Export Database\n"
                                   "- Copy the resulting \"oisafe.csv\" file to your computer"));
}
