/*
 * Sets up a tab-separated file of six columns. No header line is declared, so the roles depend on
 * column order alone.
 */
#include "exchange/PasswordWalletFormat.h"

PasswordWalletFormat::PasswordWalletFormat() {
    setName(QStringLiteral("PasswordWallet"));
    setExt(QStringLiteral("txt"));
    setDelimiter(QLatin1Char('\t'));
    setCsvFields({{0, titleRole}, {1, urlRole}, {2, loginRole}, {3, passwordRole}, {4, notesRole}, {5, labelRole}});
    setInstructions(QStringLiteral("- Start PasswordWallet and log in\n"
                                   "- Choose File > Export > Visible entries to text file\n"
                                   "- Save the TXT file"));
}
