/*
 * Converts each object of the "items" array into one card. convertData checks the root and hands
 * the objects to addBossItem, which collects title, address, symbol, labels, color and fields in a
 * builder and adds the card at the end. Most of the content comes from the "identifiers" object,
 * whose plain keys are read first and whose custom fields follow. A root without items is still a
 * success.
 */
#include "exchange/PasswordBossFormat.h"

#include "foundation/XCardBuilder.h"

#include <nlohmann/json.hpp>

using Json = JsonUtils::Json;

PasswordBossFormat::PasswordBossFormat()
    : m_symbolMap{{QStringLiteral("CreditCard"), QStringLiteral("credit_card")},
                  {QStringLiteral("Bank"), QStringLiteral("bank")},
                  {QStringLiteral("PhoneNumber"), QStringLiteral("phone")},
                  {QStringLiteral("Address"), QStringLiteral("house")},
                  {QStringLiteral("Names"), QStringLiteral("user")},
                  {QStringLiteral("Email"), QStringLiteral("email")},
                  {QStringLiteral("DriverLicense"), QStringLiteral("user")},
                  {QStringLiteral("GenericNote"), QStringLiteral("note")}} {
    setName(QStringLiteral("Password Boss"));
    setExt(QStringLiteral("json"));
    setInstructions(QStringLiteral("- Start Password Boss app on your computer\n"
                                   "- Enter your password and log in\n"
                                   "- Select 'File' > 'Export data' in the menu\n"
                                   "- Choose 'Password Boss JSON - not encrypted'\n"
                                   "- Save the resulting JSON file"));
}

bool PasswordBossFormat::convertData(const QByteArray &data, Error *error) {
    const Json root = parseJsonObject(data, error);
    if (root.is_discarded())
        return false;
    if (const Json *items = JsonUtils::arrayForKey(root, "items")) {
        for (const Json &item : *items) {
            if (item.is_object())
                addBossItem(item);
        }
    }
    return true;
}

void PasswordBossFormat::addBossItem(const Json &item) {
    XCardBuilder builder;
    builder.setTitle(jsonText(item, "name"));
    // The test is for the key alone, so items without an address key get no website field.
    if (item.contains("login_url"))
        builder.addFieldWithName(databaseFieldName("url_field"), jsonText(item, "login_url"),
                                 QStringLiteral("website"));
    // A type that is not in the map leaves the builder's symbol untouched.
    const auto symbol = m_symbolMap.constFind(jsonText(item, "type"));
    if (symbol != m_symbolMap.constEnd())
        builder.setSymbol(*symbol).resetUseWebsiteIcon();
    // Tags that are not strings are skipped; the others are registered through addLabel, and the
    // card refers to them by the id it returns.
    if (const Json *tags = JsonUtils::arrayForKey(item, "tags")) {
        for (const Json &tag : *tags) {
            if (tag.is_string())
                builder.addLabelWithId(addLabel(jsonText(&tag)));
        }
    }
    if (item.contains("color")) {
        QString color = jsonText(item, "color");
        // "#FF8800" becomes "0xff8800".
        builder.setColor(color.replace(QLatin1Char('#'), QLatin1String("0x")).toLower()).resetUseWebsiteIcon();
    }
    // Set only by fields read from "identifiers", not by notes; it decides the card type at the
    // end.
    bool hasFields = false;
    const Json *identifiers = JsonUtils::dictionaryForKey(item, "identifiers");
    if (identifiers) {
        for (const auto &[rawKey, value] : identifiers->items()) {
            // This also passes over the "custom_fields" array, which is read after the loop.
            if (!value.is_string())
                continue;
            const QString key = QString::fromStdString(rawKey);
            if (key == QLatin1String("notes")) {
                builder.setNotes(sanitizeCardNotes(jsonText(&value)));
            } else if (!isServiceFieldName(key)) {
                // The type is guessed from the readable name, not from the raw key.
                const QString name = sanitizeFieldName(key);
                builder.addFieldWithName(name, jsonText(&value), guessFieldType(name));
                hasFields = true;
            }
        }
        // Custom fields are added after the plain ones, wherever the array stands in the file.
        if (const Json *customFields = JsonUtils::arrayForKey(*identifiers, "custom_fields")) {
            for (const Json &field : *customFields) {
                const QString name = jsonText(field, "name");
                if (name.isEmpty())
                    continue;
                // A declared password type wins over the guess; other declared types are ignored
                // and the name decides.
                const QString type = jsonText(field, "type") == QLatin1String("password") ? QStringLiteral("password")
                                                                                          : guessFieldType(name);
                builder.addFieldWithName(name, jsonText(field, "value"), type);
                hasFields = true;
            }
        }
    }
    // An item that holds nothing but notes therefore becomes a note card.
    if (!hasFields)
        builder.setType(QStringLiteral("note"));
    addCard(*builder.build());
}

// The match is exact and case-sensitive against the keys as exported, so it has to be asked before
// sanitizeFieldName changes the key.
bool PasswordBossFormat::isServiceFieldName(const QString &key) {
    static const QStringList names{QStringLiteral("ignoreItemInSecurityScore"),
                                   QStringLiteral("password_visible_recipient"), QStringLiteral("password_age"),
                                   QStringLiteral("windows_application"), QStringLiteral("remote_connection")};
    return names.contains(key);
}
