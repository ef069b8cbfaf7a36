/*
 * Converts a JSON object whose keys are category names and whose values are arrays of items, one
 * card for each item object. The constructor fills lookup tables by category, convertData() walks
 * the categories, and addCardItem() builds a card from each item with the help of
 * titleKeyForItem(). The tables hold data for known categories only; items of other categories are
 * imported too, with whatever title can be found in their keys.
 */
#include "exchange/DashlaneJsonFormat.h"

#include "foundation/XCardBuilder.h"

#include <nlohmann/json.hpp>

using Json = JsonUtils::Json;

DashlaneJsonFormat::DashlaneJsonFormat() {
    setName(QStringLiteral("Dashlane (.json)"));
    setExt(QStringLiteral("json"));
    setInstructions(QStringLiteral("- Start Dashlane app on your computer\n"
                                   "- Enter your password and log in\n"
                                   "- Select 'File' > 'Export' in the menu\n"
                                   "- Choose 'Unsecured archive (readable) in JSON format'\n"
                                   "- Enter your master password\n"
                                   "- Save the resulting JSON file"));
    // One row for each known category. A null titleKey means no fixed key holds the title, and a
    // null title means there is no fallback text; such entries are left out of their map, so a
    // lookup gives an empty string.
    struct Category {
        const char *name;
        const char *titleKey;
        const char *symbol;
        const char *title;
    };
    for (const Category &category : std::initializer_list<Category>{
             {"ADDRESS", "addressName", "house", "Address"},
             {"AUTHENTIFIANT", "title", "web_site", nullptr},
             {"BANKSTATEMENT", "BankAccountName", "bank", "Bank Account"},
             {"COMPANY", "name", "user", "Company"},
             {"IDCARD", "Fullname", "id", "ID Card"},
             {"IDENTITY", "fullName", "user", "Identity"},
             {"PASSPORT", "Fullname", "passport", "Passport"},
             {"PAYMENTMEANS_CREDITCARD", "bank", "credit_card", "Credit Card"},
             {"PAYMENTMEAN_PAYPAL", "Name", "paypal", "PayPal"},
             {"PERSONALWEBSITE", "Name", "web_site", "Web Site"},
             {"EMAIL", nullptr, "email", "Email"},
             {"FISCALSTATEMENT", nullptr, "money", "Tax Number"},
             {"PHONE", nullptr, "phone", "Phone"},
             {"SOCIALSECURITYSTATEMENT", nullptr, "social_security", "Social Security Number"}}) {
        const QString name = QString::fromLatin1(category.name);
        if (category.titleKey)
            m_titleKeys.insert(name, QString::fromLatin1(category.titleKey));
        m_categorySymbols.insert(name, QString::fromLatin1(category.symbol));
        if (category.title)
            m_categoryTitles.insert(name, QString::fromLatin1(category.title));
    }
}

bool DashlaneJsonFormat::convertData(const QByteArray &data, Error *error) {
    const Json root = parseJsonObject(data, error);
    if (root.is_discarded())
        return false;
    for (const auto &[category, items] : root.items()) {
        // A category that is not an array, or an entry that is not an object, is passed over
        // without failing the import.
        if (!items.is_array())
            continue;
        for (const Json &item : items) {
            if (item.is_object())
                addCardItem(item, QString::fromStdString(category));
        }
    }
    return true;
}

// Walks the item's keys once: notes and title go to their own places, the skipped keys are
// dropped, and all others become fields in the order met.
void DashlaneJsonFormat::addCardItem(const Json &item, const QString &category) {
    static const QStringList skippedKeys{QStringLiteral("LinkedIdentity"), QStringLiteral("AnonId"),
                                         QStringLiteral("SpaceId"), QStringLiteral("LastBackupTime")};
    XCardBuilder builder;
    const QString symbol = sanitizeCardSymbol(category);
    if (!symbol.isEmpty())
        builder.setSymbol(symbol);
    builder.resetUseWebsiteIcon();
    // Chosen before the loop so that the title's value is not added as a field as well.
    const QString titleKey = titleKeyForItem(item, category);
    QString title;
    for (const auto &[rawKey, value] : item.items()) {
        const QString key = QString::fromStdString(rawKey);
        if (skippedKeys.contains(key))
            continue;
        if (key == QLatin1String("PersonalNote") || key == QLatin1String("note")) {
            builder.setNotes(jsonText(&value));
        } else if (!titleKey.isEmpty() && key == titleKey) {
            title = jsonText(&value);
        } else {
            // The type is guessed from the cleaned name, not from the raw key.
            const QString name = sanitizeFieldName(key);
            builder.addFieldWithName(name, jsonText(&value), guessFieldType(name));
        }
    }
    // Covers both a missing title key and an empty title value. A PHONE item without either
    // becomes "Phone"; an AUTHENTIFIANT item has no fallback and its title stays unset.
    if (title.isEmpty())
        title = m_categoryTitles.value(category);
    if (!title.isEmpty())
        builder.setTitle(title);
    addCard(*builder.build());
}

// The category's own key wins if the item has it, even with an empty value. Otherwise the first
// key that begins or ends with "name", in any letter case, is taken: a PASSPORT item with
// "fullName" lacks the exact key "Fullname", but the search finds it.
QString DashlaneJsonFormat::titleKeyForItem(const Json &item, const QString &category) const {
    const QString known = m_titleKeys.value(category);
    if (!known.isEmpty() && item.contains(known.toStdString()))
        return known;
    for (const auto &[rawKey, value] : item.items()) {
        const QString key = QString::fromStdString(rawKey).toLower();
        // The lower-case copy serves the comparison only; the key is returned as written because
        // the caller matches it exactly.
        if (key.startsWith(QLatin1String("name")) || key.endsWith(QLatin1String("name")))
            return QString::fromStdString(rawKey);
    }
    // An empty result tells the caller to treat no key as the title.
    return QString();
}
