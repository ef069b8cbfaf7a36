/*
 * Converts a JSON export into labels and cards with the help of three lookup tables that the
 * constructor fills. convertData first turns the folders into labels and records their ids by uuid
 * in m_folders, then builds cards from the items and looks up their folders there. The sanitize
 * methods translate template, category and field types into this program's own names. m_folders is
 * the state shared by the two passes, and reset empties it.
 */
#include "exchange/EnpassFormat.h"

#include "foundation/XCardBuilder.h"

#include <nlohmann/json.hpp>

using Json = JsonUtils::Json;

namespace {

// fromLatin1 reads one byte as one character, so the literals should stay plain ASCII. A repeated
// key replaces the earlier entry without notice.
QHash<QString, QString> table(std::initializer_list<std::pair<const char *, const char *>> entries) {
    QHash<QString, QString> result;
    for (const auto &[key, value] : entries)
        result.insert(QString::fromLatin1(key), QString::fromLatin1(value));
    return result;
}

} // namespace

EnpassFormat::EnpassFormat() {
    setName(QStringLiteral("Enpass"));
    setExt(QStringLiteral("json"));
    setInstructions(QStringLiteral("- Start Enpass app (version 6 or higher) on your computer\n"
                                   "- Enter your password and log in\n"
                                   "- Select 'File' > 'Export' in the menu\n"
                                   "- Choose the '.json' format\n"
                                   "- Save the resulting JSON file"));
    // The fallback symbols, used for an item whose template type is not a key of m_templateTypes.
    m_categories = table({{"creditcard", "credit_card"},
                          {"computer", "computer"},
                          {"login", "web_site"},
                          {"misc", "default"},
                          {"finance", "money"},
                          {"license", "id"},
                          {"travel", "airplane"},
                          {"identity", "user"},
                          {"note", "note"},
                          {"password", "key"}});
    // Keys have to match the whole template type. These entries are finer than the categories:
    // computer.wifi gives wifi, whereas the category computer gives computer.
    m_templateTypes = table({{"creditcard.default", "credit_card"},
                             {"computer.emailaccount", "at_sign"},
                             {"computer.database", "server"},
                             {"computer.ftp", "server"},
                             {"computer.server", "server"},
                             {"computer.hosting", "server"},
                             {"computer.messaging", "email"},
                             {"computer.internetprovider", "web_site"},
                             {"computer.wifi", "wifi"},
                             {"finance.bankaccount", "bank"},
                             {"finance.insurance", "insurance"},
                             {"finance.loan", "money"},
                             {"finance.other", "money"},
                             {"finance.stock", "money"},
                             {"finance.mutualfund", "piggy_bank"},
                             {"identity.default", "user"},
                             {"misc.contact", "user"},
                             {"misc.identity", "user"},
                             {"license.driving", "id"},
                             {"license.other", "id"},
                             {"license.hunting", "id"},
                             {"misc.library", "id"},
                             {"misc.membership", "id"},
                             {"travel.visa", "id"},
                             {"license.software", "cd"},
                             {"misc.regcode", "cd"},
                             {"login.default", "key"},
                             {"password.default", "key"},
                             {"misc.address", "house"},
                             {"misc.propertyinfo", "house"},
                             {"travel.hotelreservation", "house"},
                             {"misc.cellphone", "phone"},
                             {"misc.clothsize", "tshirt"},
                             {"misc.combilock", "lock"},
                             {"misc.emergencyno", "fitness"},
                             {"misc.lens", "glasses"},
                             {"misc.prescription", "prescription"},
                             {"misc.rewardprogram", "membership"},
                             {"note.default", "note"},
                             {"travel.flightdetails", "airplane"},
                             {"travel.freqflyer", "airplane"},
                             {"travel.other", "airplane"},
                             {"travel.passport", "passport"}});
    // The values are not final for sensitive fields: sanitizeFieldType still turns text and number
    // into secret. A type that is not a key here becomes XField::defaultType.
    m_fieldTypes = table({{"text", "text"},
                          {"username", "login"},
                          {"password", "password"},
                          {"url", "website"},
                          {"date", "date"},
                          {"numeric", "number"},
                          {"phone", "phone"},
                          {"email", "email"},
                          {"totp", "one_time_password"},
                          {"ccName", "text"},
                          {"ccType", "text"},
                          {"ccNumber", "number"},
                          {"ccCvc", "pin"},
                          {"ccPin", "pin"},
                          {"ccExpiry", "expiry"},
                          {"ccBankname", "text"},
                          {"ccTxnpassword", "secret"}});
}

void EnpassFormat::reset() {
    ImportFormat::reset();
    // The ids refer to labels added during one conversion. If they were kept, a uuid from an
    // earlier file could attach an id that no longer fits.
    m_folders.clear();
}

bool EnpassFormat::convertData(const QByteArray &data, Error *error) {
    const Json root = parseJsonObject(data, error);
    if (root.is_discarded())
        return false;
    // Folders are handled first, wherever they stand in the file, because addCardItem can attach
    // only labels already recorded in m_folders. Neither array is required: an object without both
    // converts successfully and yields no cards.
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

// A folder needs a title for its label and a uuid by which items refer to it. If either is absent,
// no label is created.
void EnpassFormat::addFolderItem(const Json &folder) {
    const Json *title = JsonUtils::jsonObjectForKey(folder, "title");
    const Json *uuid = JsonUtils::jsonObjectForKey(folder, "uuid");
    if (!title || !uuid)
        return;
    m_folders.insert(jsonText(uuid), addLabel(jsonText(title)));
}

void EnpassFormat::addCardItem(const Json &item) {
    XCardBuilder builder;
    builder.setTitle(jsonText(item, "title"));
    if (jsonInteger(JsonUtils::jsonObjectForKey(item, "favorite")) == 1)
        builder.setHasStar(true);
    // An empty result means that neither table knows the item, and the symbol the builder starts
    // with is left alone.
    const QString symbol = sanitizeCardSymbol(jsonText(item, "template_type"), jsonText(item, "category"));
    if (!symbol.isEmpty())
        builder.setSymbol(symbol);
    builder.resetUseWebsiteIcon();
    builder.setNotes(jsonText(item, "note"));
    if (const Json *fields = JsonUtils::arrayForKey(item, "fields")) {
        for (const Json &field : *fields) {
            const QString type = jsonText(field, "type");
            // Entries of type section and entries without a label key do not become fields. An
            // empty value is no reason to skip: it is passed to the builder like any other.
            if (type == QLatin1String("section") || !JsonUtils::jsonObjectForKey(field, "label"))
                continue;
            const bool sensitive = jsonInteger(JsonUtils::jsonObjectForKey(field, "sensitive")) == 1;
            builder.addFieldWithName(jsonText(field, "label"), jsonText(field, "value"),
                                     sanitizeFieldType(type, sensitive));
        }
    }
    if (const Json *folders = JsonUtils::arrayForKey(item, "folders")) {
        // A uuid with no recorded folder is skipped. An item in several folders gets a label for
        // each one found, and the colour is set again each time from the folder at hand.
        for (const Json &uuid : *folders) {
            const auto folder = m_folders.constFind(jsonText(&uuid));
            if (folder != m_folders.constEnd())
                builder.setColor(colorOfLabel(*folder)).resetUseWebsiteIcon().addLabelWithId(*folder);
        }
    }
    addCard(*builder.build());
}

// The finer table wins: misc.lens gives glasses whatever the category says. An unlisted template
// type in the category travel gives airplane, and if the category is unknown as well the result is
// empty.
QString EnpassFormat::sanitizeCardSymbol(const QString &templateType, const QString &category) const {
    const QString symbol = m_templateTypes.value(templateType);
    return symbol.isEmpty() ? m_categories.value(category) : symbol;
}

QString EnpassFormat::sanitizeFieldType(const QString &type, bool sensitive) const {
    const auto known = m_fieldTypes.constFind(type);
    if (known == m_fieldTypes.constEnd())
        return XField::defaultType;
    // The test looks at the translated type, so it covers several export types at once: a
    // sensitive numeric or ccNumber field first becomes number and then secret. Types such as pin,
    // password or email keep their own type even when sensitive.
    if (sensitive && (*known == QLatin1String("text") || *known == QLatin1String("number")))
        return QStringLiteral("secret");
    return *known;
}
