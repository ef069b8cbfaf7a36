/*
 * Reads the vault in two steps: folders become labels, then items become cards. m_folders links
 * the two by mapping a folder's id in the file to the id of its label. Each item is built from its
 * login, card and identity parts, if present, and from its custom fields. A failed parse ends the
 * conversion before either step.
 */
#include "exchange/BitwardenJsonFormat.h"

#include "foundation/XCardBuilder.h"

#include <nlohmann/json.hpp>

using Json = JsonUtils::Json;

BitwardenJsonFormat::BitwardenJsonFormat() {
    setName(QStringLiteral("Bitwarden (.json) - recommended"));
    setExt(QStringLiteral("json"));
    setInstructions(QStringLiteral("- Start Bitwarden app on your computer\n"
                                   "- Enter your password and log in\n"
                                   "- Select 'File' > 'Export Vault' in the menu\n"
                                   "- Choose the '.json' file format\n"
                                   "- Save the resulting JSON file\n"
                                   "- You can also export your data from the Bitwarden web vault"));
}

void BitwardenJsonFormat::reset() {
    ImportFormat::reset();
    // Folder ids belong to one import; entries kept from an earlier one could give new cards the
    // wrong label.
    m_folders.clear();
}

bool BitwardenJsonFormat::convertData(const QByteArray &data, Error *error) {
    const Json root = parseJsonObject(data, error);
    if (root.is_discarded())
        return false;
    // Folders must be read before the items, because an item names its folder only by id. Without
    // folders the items are still imported, just unlabelled.
    if (const Json *folders = JsonUtils::arrayForKey(root, "folders")) {
        for (const Json &folder : *folders) {
            if (folder.is_object())
                addFolderItem(folder);
        }
    }
    if (const Json *items = JsonUtils::arrayForKey(root, "items")) {
        for (const Json &item : *items) {
            if (item.is_object())
                addCardItem(item);
        }
    }
    return true;
}

void BitwardenJsonFormat::addFolderItem(const Json &folder) {
    const Json *name = JsonUtils::jsonObjectForKey(folder, "name");
    const Json *folderId = JsonUtils::jsonObjectForKey(folder, "id");
    // Both parts are needed: the name makes the label, and the id is how items find it.
    if (!name || !folderId)
        return;
    m_folders.insert(jsonText(folderId), addLabel(jsonText(name)));
}

void BitwardenJsonFormat::addCardItem(const Json &item) {
    XCardBuilder builder;
    builder.setTitle(jsonText(item, "name"));
    const Json *favorite = JsonUtils::jsonObjectForKey(item, "favorite");
    // The type is tested first because get<bool>() throws on a value that is not a boolean.
    if (favorite && favorite->is_boolean() && favorite->get<bool>())
        builder.setHasStar(true);
    builder.setSymbol(cardSymbolForItem(item)).resetUseWebsiteIcon();
    builder.setNotes(jsonText(item, "notes"));
    if (const Json *login = JsonUtils::jsonObjectForKey(item, "login")) {
        builder.addFieldWithName(databaseFieldName("login_field"), jsonText(*login, "username"),
                                 QStringLiteral("login"));
        builder.addFieldWithName(databaseFieldName("password_field"), jsonText(*login, "password"),
                                 QStringLiteral("password"));
        builder.addFieldWithName(databaseFieldName("one_time_password_field"), jsonText(*login, "totp"),
                                 QStringLiteral("one_time_password"));
        // A login may list several addresses; each one that is not empty becomes a website field
        // of its own.
        if (const Json *uris = JsonUtils::arrayForKey(*login, "uris")) {
            for (const Json &uri : *uris) {
                const QString address = jsonText(uri, "uri");
                if (!address.isEmpty())
                    builder.addFieldWithName(databaseFieldName("url_field"), address, QStringLiteral("website"));
            }
        }
    }
    // Either pointer may be null, which addFields() accepts, so an item with neither part passes
    // straight through.
    addFields(JsonUtils::jsonObjectForKey(item, "card"), builder);
    addFields(JsonUtils::jsonObjectForKey(item, "identity"), builder);
    if (const Json *fields = JsonUtils::arrayForKey(item, "fields")) {
        for (const Json &field : *fields) {
            // Custom fields keep the name given in the file, and their type comes from the "type"
            // number, not from a guess by name.
            builder.addFieldWithName(jsonText(field, "name"), jsonText(field, "value"),
                                     convertFieldType(JsonUtils::jsonObjectForKey(field, "type")));
        }
    }
    // An item whose folder id is not in the map gets no label and no label colour.
    const auto folder = m_folders.constFind(jsonText(item, "folderId"));
    if (folder != m_folders.constEnd())
        builder.setColor(colorOfLabel(*folder)).resetUseWebsiteIcon().addLabelWithId(*folder);
    addCard(*builder.build());
}

void BitwardenJsonFormat::addFields(const Json *object, XCardBuilder &builder) {
    if (!object || !object->is_object())
        return;
    // Each key of the object becomes a field. The type is guessed from the cleaned name, not from
    // the raw key, so a change in sanitizeFieldName() can also change field types.
    for (const auto &[key, value] : object->items()) {
        const QString name = sanitizeFieldName(QString::fromStdString(key));
        builder.addFieldWithName(name, jsonText(&value), guessFieldType(name));
    }
}

// The order decides when an item has more than one part: identity wins over card, and card over
// login. An item with none of them gets the default symbol.
QString BitwardenJsonFormat::cardSymbolForItem(const Json &item) {
    if (JsonUtils::jsonObjectForKey(item, "identity"))
        return QStringLiteral("user");
    if (JsonUtils::jsonObjectForKey(item, "card"))
        return QStringLiteral("credit_card");
    if (JsonUtils::jsonObjectForKey(item, "login"))
        return QStringLiteral("web_site");
    return QStringLiteral("default");
}

QString BitwardenJsonFormat::convertFieldType(const Json *type) {
    // Only type 1 becomes a password field; 0 or 2, for example, gives the default type.
    return jsonInteger(type) == 1 ? QStringLiteral("password") : XField::defaultType;
}
