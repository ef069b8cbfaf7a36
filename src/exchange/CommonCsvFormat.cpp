/*
 * Maps six columns by position and leaves the header option off, so the first line already counts
 * as data: a line of column titles typed above the records becomes a card too.
 */
#include "exchange/CommonCsvFormat.h"

CommonCsvFormat::CommonCsvFormat() {
    setName(QStringLiteral("CSV (Comma Separated Values)"));
    setCsvFields({{0, titleRole}, {1, loginRole}, {2, passwordRole}, {3, urlRole}, {4, notesRole}, {5, otpRole}});
    setInstructions(QStringLiteral("Prepare your data in the following format:\n\n"
                                   "Title,Login,Password,URL,Notes,OTP\n\n"
                                   "- One record per line\n"
                                   "- Values are separated with commas\n"
                                   "- A value must be enclosed with double quotes if it contains a comma or a line "
                                   "break"));
}
