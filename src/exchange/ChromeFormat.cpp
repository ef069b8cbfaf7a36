#include "exchange/ChromeFormat.h"

ChromeFormat::ChromeFormat() {
    setName(QStringLiteral("Google Chrome"));
    setHasHeaders(true);
    setInstructions(QStringLiteral("- Start Google Chrome\n"
                                   "- Open Settings > Autofill and passwords > Google Password Manager > Settings\n"
                                   "- Choose Export passwords and confirm\n"
                                   "- Save the CSV file"));
    setCsvFields({{0, titleRole}, {1, urlRole}, {2, loginRole}, {3, passwordRole}});
}

void ChromeFormat::formatDidEndCard() {
    // The browser's label groups the cards; the cards keep their own colour.
    if (cardBuilder())
        cardBuilder()->addLabelWithId(addLabel(name()));
    CsvFormat::formatDidEndCard();
}
