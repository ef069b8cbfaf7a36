/*
 * Parses the file straight into the shared import document instead of building cards through
 * callbacks, then goes over its labels and cards only to log them.
 */
#include "exchange/KestrovaFormat.h"

#include "foundation/XCard.h"
#include "foundation/XDatabase.h"
#include "foundation/XLabel.h"

KestrovaFormat::KestrovaFormat() {
    setName(QStringLiteral("Kestrova (.xml)"));
    setExt(QStringLiteral("xml"));
    setInstructions(QStringLiteral("- Start Kestrova on your computer\n"
                                   "- Enter your password and log in\n"
                                   "- Choose File > Export > As XML\n"
                                   "- Save the file"));
}

bool KestrovaFormat::convertData(const QByteArray &data, Error *error) {
    const std::shared_ptr<XDatabase> &document = database();
    // Without a document the result is false and error is left untouched.
    if (!document)
        return false;
    if (!document->parseData(data, error))
        return false;
    for (const XItemPtr &item : document->itemsWithName(XLabel::elementName)) {
        // Asked for each item before its description is built, so an item that is not to be listed
        // costs no description.
        if (listsNextItem())
            logMessage(XLabel(item->element()).niceDescription());
    }
    for (const XItemPtr &item : document->itemsWithName(XCard::elementName)) {
        if (listsNextItem())
            logMessage(XCard(item->element()).niceDescription());
    }
    return true;
}
