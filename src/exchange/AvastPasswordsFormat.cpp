/*
 * Parses the export as one JSON object and makes a card from each object in its "notes", "cards"
 * and "logins" arrays, in that order. Each kind has its own method, which fills a fresh builder
 * and hands the result to addCard(). Array elements that are not objects are skipped, and only a
 * failed parse makes the conversion fail.
 */
#include "exchange/AvastPasswordsFormat.h"

#include "foundation/XCardBuilder.h"

#include <nlohmann/json.hpp>

using Json = JsonUtils::Json;

namespace {

// A month or year written as a number or as text; empty when absent.
QString datePart(const Json &date, const char *key) {
    // A number is written out as an integer, so 7 gives "7" without a leading zero; anything else
    // is left to jsonText().
    const Json *value = JsonUtils::jsonObjectForKey(date, key);
    if (value && value->is_number())
        return QString::number(ImportFormat::jsonInteger(value));
    return ImportFormat::jsonText(value);
}

// Calls add for each object in the array under the key, in file order. With no such array nothing
// is called, so a file may lack a whole kind of item.
void forEachObject(const Json &root, const char *key, const std::function<void(const Json &)> &add) {
    if (const Json *array = JsonUtils::arrayForKey(root, key)) {
        for (const Json &object : *array) {
            if (object.is_object())
                add(object);
        }
    }
}

} // namespace

AvastPasswordsFormat::AvastPasswordsFormat() {
    setName(QStringLiteral("Avast Passwords"));
    setExt(QStringLiteral("json"));
    setInstructions(QStringLiteral("- Start Avast Passwords app on your computer\n"
                                   "- Enter your password and log in\n"
                                   "- Select 'Import/Export' > 'Export to JSON'\n"
                                   "- Save the resulting JSON file"));
}

bool AvastPasswordsFormat::convertData(const QByteArray &data, Error *error) {
    const Json root = parseJsonObject(data, error);
    // A discarded value is how the parser reports failure; it must be checked before the root is
    // searched for arrays.
    if (root.is_discarded())
        return false;
    forEachObject(root, "notes", [this](const Json &note) { addNoteItem(note); });
    forEachObject(root, "cards", [this](const Json &card) { addCardItem(card); });
    forEachObject(root, "logins", [this](const Json &login) { addLoginItem(login); });
    return true;
}

void AvastPasswordsFormat::addNoteItem(const Json &note) {
    XCardBuilder builder;
    builder.setType(QStringLiteral("note"))
        .setTitle(jsonText(note, "label"))
        .setSymbol(QStringLiteral("note"))
        .setNotes(jsonText(note, "text"));
    addCard(*builder.build());
}

void AvastPasswordsFormat::addCardItem(const Json &card) {
    XCardBuilder builder;
    QString title = jsonText(card, "custName");
    const QString number = jsonText(card, "cardNumber");
    // A card without a name is titled by the last four characters of its number, so
    // 0000111122223333 gives "Card-3333". A number of three characters or fewer, or none, gives
    // plain "Card".
    if (title.isEmpty())
        title = number.size() > 3 ? QStringLiteral("Card-%1").arg(number.right(4)) : QStringLiteral("Card");
    builder.setTitle(title).setSymbol(QStringLiteral("credit_card")).setNotes(jsonText(card, "text"));
    builder.addFieldWithName(databaseFieldName("number_field"), number, QStringLiteral("number"));
    builder.addFieldWithName(databaseFieldName("holder_field"), jsonText(card, "holderName"), XField::defaultType);
    builder.addFieldWithName(databaseFieldName("cvv_field"), jsonText(card, "cvv"), QStringLiteral("number"));
    builder.addFieldWithName(databaseFieldName("pin_field"), jsonText(card, "pin"), QStringLiteral("pin"));
    // The expiry field is added only when the item has a date. Month 7 and year 2030 become
    // "7/2030".
    if (const Json *expiration = JsonUtils::jsonObjectForKey(card, "expirationDate")) {
        builder.addFieldWithName(
            databaseFieldName("expires_field"),
            QStringLiteral("%1/%2").arg(datePart(*expiration, "month"), datePart(*expiration, "year")),
            QStringLiteral("expiry"));
    }
    addCard(*builder.build());
}

void AvastPasswordsFormat::addLoginItem(const Json &login) {
    XCardBuilder builder;
    const QString url = jsonText(login, "url");
    const QString name = jsonText(login, "custName");
    // A login without a name takes its address as the title; the address is still added below as a
    // website field.
    builder.setTitle(name.isEmpty() ? url : name).setUseWebsiteIcon().setNotes(jsonText(login, "note"));
    builder.addFieldWithName(databaseFieldName("login_field"), jsonText(login, "loginName"), QStringLiteral("login"));
    builder.addFieldWithName(databaseFieldName("password_field"), jsonText(login, "pwd"), QStringLiteral("password"));
    builder.addFieldWithName(databaseFieldName("url_field"), url, QStringLiteral("website"));
    addCard(*builder.build());
}
