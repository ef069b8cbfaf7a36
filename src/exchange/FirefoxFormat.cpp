/*
 * Sets up the CSV reader so that columns 1 and 2 become login and password, and handles column 0,
 * the address, in code. That column supplies both the website field and, through its host, the
 * card's title.
 */
#include "exchange/FirefoxFormat.h"

#include "exchange/ImportText.h"
#include "foundation/MiscUtils.h"

FirefoxFormat::FirefoxFormat() {
    setName(QStringLiteral("Firefox"));
    setHasHeaders(true);
    setCsvFields({{1, loginRole}, {2, passwordRole}});
    setInstructions(QStringLiteral("- Start Firefox (version 80 or later)\n"
                                   "- Open Settings > Privacy & Security > Saved Logins (or Passwords)\n"
                                   "- Open the menu and choose Export Logins, then confirm\n"
                                   "- Save the CSV file"));
}

void FirefoxFormat::formatDidFindField(const QString &text, qint64 index) {
    if (index != 0)
        return;
    // Logins of the browser itself (sync accounts) are no web sites.
    if (text.isEmpty() || text.startsWith(QLatin1String("chrome://"))) {
        // Returning here keeps the lines below from using the builder after the card is closed.
        closeCard();
        return;
    }
    cardBuilder()->addFieldWithName(ImportText::databaseText("url_field"), text, QStringLiteral("website"));
    cardBuilder()->setTitle(MiscUtils::hostForWebsite(text));
}

void FirefoxFormat::formatDidEndCard() {
    // A row left without a builder gets no label, but the base handler still runs for it.
    if (cardBuilder())
        cardBuilder()->addLabelWithId(addLabel(name()));
    CsvFormat::formatDidEndCard();
}
