/*
 * Sets the name and export instructions for Microsoft Edge; the handling of the data itself is
 * inherited from ChromeFormat without changes.
 */
#include "exchange/EdgeFormat.h"

EdgeFormat::EdgeFormat() {
    setName(QStringLiteral("Microsoft Edge"));
    setInstructions(QStringLiteral("- Start Microsoft Edge\n"
                                   "- Open Settings > Profiles > Passwords\n"
                                   "- Open the menu next to Saved passwords and choose Export passwords\n"
                                   "- Save the CSV file"));
}
