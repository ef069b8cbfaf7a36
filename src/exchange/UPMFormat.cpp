/*
 * Holds only configuration: the constructor sets the text encoding and ties columns 0 to 4 to
 * roles, leaving the reading to CsvFormat.
 */
#include "exchange/UPMFormat.h"

UPMFormat::UPMFormat() {
    setName(QStringLiteral("Universal Password Manager"));
    setEncoding(QStringConverter::Latin1);
    setCsvFields({{0, titleRole}, {1, loginRole}, {2, passwordRole}, {3, urlRole}, {4, notesRole}});
    setInstructions(QStringLiteral("- Start Universal Password Manager and log in\n"
                                   "- Choose Database > Export\n"
                                   "- Save the file"));
}
