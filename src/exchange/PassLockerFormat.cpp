/*
 * Turns the JSON text into cards: the root object is parsed, its item array is walked, and each
 * object in the array becomes one card with a title, login, password and notes. Only a root that
 * cannot be read makes the conversion fail; a root without the item array counts as success and
 * adds no cards.
 */
#include "exchange/PassLockerFormat.h"

#include "foundation/XCardBuilder.h"

#include <nlohmann/json.hpp>

using Json = JsonUtils::Json;

PassLockerFormat::PassLockerFormat() {
    setName(QStringLiteral("PassLocker"));
    setExt(QStringLiteral("txt"));
    setInstructions(QStringLiteral("- Start PassLocker app on your phone\n"
                                   "- Enter your password and log in\n"
                                   "- Open the settings (gear icon) and choose 'Export & Import'\n"
                                   "- Choose 'Export a .zip' and save the ZIP file in the Documents folder\n"
                                   "- Unpack the text file from the ZIP file with your PassLocker password"));
}

bool PassLockerFormat::convertData(const QByteArray &data, Error *error) {
    const Json root = parseJsonObject(data, error);
    if (root.is_discarded())
        return false;
    const Json *items = JsonUtils::arrayForKey(root, "PassLockerExportedItems");
    if (!items)
        return true;
    for (const Json &item : *items) {
        // An entry of another kind is passed over, so the entries after it are still imported.
        if (!item.is_object())
            continue;
        XCardBuilder builder;
        builder.setTitle(jsonText(item, "title"));
        builder.addFieldWithName(databaseFieldName("login_field"), jsonText(item, "username"), QStringLiteral("login"));
        builder.addFieldWithName(databaseFieldName("password_field"), jsonText(item, "password"),
                                 QStringLiteral("password"));
        builder.setNotes(sanitizeCardNotes(jsonText(item, "note")));
        addCard(*builder.build());
    }
    return true;
}

QString PassLockerFormat::sanitizeCardNotes(const QString &notes) {
    QString text = notes;
    // The pattern is two characters, a backslash and "n", not a line break. The replacement edits
    // in place, hence the copy of the const argument.
    return text.replace(QLatin1String("\\n"), QLatin1String("\n"));
}
