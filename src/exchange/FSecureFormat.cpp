/*
 * Reads a JSON object whose "data" member maps keys to items, and makes a login card from each
 * item of type 1 and a payment card from each of type 2. convertData() chooses by type,
 * startCard() fills what both kinds share, and the two add methods append their fields and pass
 * the built card to addCard(). The same member can mean different things: "username" is a login or
 * a card's owner, "password" a password or a PIN.
 */
#include "exchange/FSecureFormat.h"

#include "foundation/XCardBuilder.h"

#include <nlohmann/json.hpp>

using Json = JsonUtils::Json;

FSecureFormat::FSecureFormat() {
    setName(QStringLiteral("F-Secure ID PROTECTION (F-Secure Key)"));
    setExt(QStringLiteral("fsk"));
    setInstructions(QStringLiteral("- Start F-Secure ID PROTECTION app on your computer\n"
                                   "- Enter your password and log in\n"
                                   "- Open 'Settings' and choose 'Export passwords'\n"
                                   "- Press 'Export'\n"
                                   "- Save the resulting FSK file"));
}

bool FSecureFormat::convertData(const QByteArray &data, Error *error) {
    const Json root = parseJsonObject(data, error);
    if (root.is_discarded())
        return false;
    const Json *items = JsonUtils::dictionaryForKey(root, "data");
    // An object without "data" is a valid export with no cards, not a failure.
    if (!items)
        return true;
    for (const auto &[key, item] : items->items()) {
        const Json *type = JsonUtils::jsonObjectForKey(item, "type");
        // An item whose type is missing or not a number, even the string "1", is skipped and the
        // rest still import.
        if (!type || !type->is_number())
            continue;
        const qint64 kind = jsonInteger(type);
        if (kind == 1)
            addPasswordItem(item);
        else if (kind == 2)
            addCardItem(item);
    }
    return true;
}

void FSecureFormat::startCard(const Json &item, XCardBuilder &builder) {
    builder.setTitle(jsonText(item, "service"));
    const QString color = jsonText(item, "color");
    // The website icon is reset only together with a colour from the item; without one the builder
    // keeps its settings.
    if (!color.isEmpty())
        builder.setColor(color).resetUseWebsiteIcon();
    builder.setNotes(sanitizeCardNotes(jsonText(item, "notes")));
}

void FSecureFormat::addPasswordItem(const Json &item) {
    XCardBuilder builder;
    startCard(item, builder);
    builder.addFieldWithName(databaseFieldName("login_field"), jsonText(item, "username"), QStringLiteral("login"));
    builder.addFieldWithName(databaseFieldName("password_field"), jsonText(item, "password"),
                             QStringLiteral("password"));
    builder.addFieldWithName(databaseFieldName("url_field"), jsonText(item, "url"), QStringLiteral("website"));
    addCard(*builder.build());
}

void FSecureFormat::addCardItem(const Json &item) {
    XCardBuilder builder;
    startCard(item, builder);
    // Here the reset does not depend on a colour, so it applies to payment cards without one too.
    builder.setSymbol(QStringLiteral("credit_card")).resetUseWebsiteIcon();
    builder.addFieldWithName(databaseFieldName("number_field"), jsonText(item, "creditNumber"),
                             QStringLiteral("number"));
    builder.addFieldWithName(databaseFieldName("owner_field"), jsonText(item, "username"), XField::defaultType);
    builder.addFieldWithName(databaseFieldName("pin_field"), jsonText(item, "password"), QStringLiteral("pin"));
    // The CVV shares the type "pin" with the PIN; the two fields differ by name.
    builder.addFieldWithName(databaseFieldName("cvv_field"), jsonText(item, "creditCvv"), QStringLiteral("pin"));
    builder.addFieldWithName(databaseFieldName("expires_field"), jsonText(item, "creditExpiry"),
                             QStringLiteral("expiry"));
    builder.addFieldWithName(databaseFieldName("url_field"), jsonText(item, "url"), QStringLiteral("website"));
    addCard(*builder.build());
}
