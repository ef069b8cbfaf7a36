/*
 * Configures the inherited CSV reading by column position alone, with the title in the last
 * column; the first line is taken as headers, so it fills the header list and makes no card.
 */
#include "exchange/BlackBerryPasswordKeeperFormat.h"

BlackBerryPasswordKeeperFormat::BlackBerryPasswordKeeperFormat() {
    setName(QStringLiteral("BlackBerry Password Keeper"));
    setHasHeaders(true);
    setCsvFields({{0, urlRole}, {1, loginRole}, {2, passwordRole}, {3, notesRole}, {4, titleRole}});
    setInstructions(QStringLiteral("- Open Password Keeper on the phone and log in\n"
                                   "- Choose Export Passwords (comma-separated values)\n"
                                   "- Copy the file to your computer\n"
                                   "- Note: only logins, passwords and notes are exported"));
}
