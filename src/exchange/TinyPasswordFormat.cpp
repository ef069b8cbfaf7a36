/*
 * Holds only configuration: the constructor ties column positions 0 to 4 to card roles and leaves
 * the reading of lines to CsvFormat.
 */
#include "exchange/TinyPasswordFormat.h"

TinyPasswordFormat::TinyPasswordFormat() {
    setName(QStringLiteral("Tiny Password"));
    setHasHeaders(true);
    setCsvFields({{0, titleRole}, {1, urlRole}, {2, loginRole}, {3, passwordRole}, {4, notesRole}});
    setInstructions(QStringLiteral("- Open Tiny Password on the phone and log in\n"
                                   "- Choose Export CSV; the file is written to external storage\n"
                                   "- Copy the file to your computer"));
}
