/*
 * Sets the display name and the export steps for Opera; reading the file is left entirely to what
 * ChromeFormat provides.
 */
#include "exchange/OperaFormat.h"

OperaFormat::OperaFormat() {
    setName(QStringLiteral("Opera"));
    setInstructions(QStringLiteral("- Start Opera\n"
                                   "- Open Settings > Advanced > Privacy & security > Passwords\n"
                                   "- Open the menu next to Saved Passwords and choose Export passwords\n"
                                   "- Save the CSV file"));
}
