/*
 * Reads a text file with one JSON object per line in two passes: the first turns folders into
 * labels, the second collects the objects from which cards are built. Each item goes to one of
 * three builders, chosen by its type name and by whether it has sections, and all three finish in
 * addCardBuilder. The folder map is the shared state: it must be complete before the first card is
 * added, because an item may stand above its folder in the file.
 */
#include "exchange/OnePasswordPifFormat.h"

#include "foundation/ExpiryUtils.h"
#include "foundation/MiscUtils.h"
#include "foundation/XCardBuilder.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <QtDebug>
#include <nlohmann/json.hpp>

using Json = JsonUtils::Json;

namespace {

QString typeName(const Json &object) {
    return ImportFormat::jsonText(object, "typeName");
}

} // namespace

// The first table holds full type names, the second prefixes for whole groups. A type that needs
// its own symbol belongs in the first, which is consulted before the prefixes.
OnePasswordPifFormat::OnePasswordPifFormat()
    : m_typeSymbols{{QStringLiteral("wallet.financial.CreditCard"), QStringLiteral("credit_card")},
                    {QStringLiteral("wallet.financial.BankAccountUS"), QStringLiteral("bank")},
                    {QStringLiteral("wallet.computer.License"), QStringLiteral("cd")},
                    {QStringLiteral("wallet.computer.Router"), QStringLiteral("wifi")},
                    {QStringLiteral("wallet.onlineservices.InstantMessenger"), QStringLiteral("blog")}},
      m_groupSymbols{{QStringLiteral("wallet.financial."), QStringLiteral("money")},
                     {QStringLiteral("wallet.onlineservices."), QStringLiteral("web_site")},
                     {QStringLiteral("wallet.membership."), QStringLiteral("membership")},
                     {QStringLiteral("wallet.government."), QStringLiteral("user")},
                     {QStringLiteral("wallet.computer."), QStringLiteral("computer")},
                     {QStringLiteral("securenotes."), QStringLiteral("default")},
                     {QStringLiteral("identities."), QStringLiteral("user")}} {
    setName(QStringLiteral("1Password (.1pif)"));
    setInstructions(QStringLiteral("- Start 1Password app on your computer\n"
                                   "- Enter your password and log in\n"
                                   "- Select 'File' > 'Export' > 'All Items...' in the menu\n"
                                   "- Save the resulting 1PIF file"));
}

// The map holds label ids handed out during one conversion, so it is emptied together with the
// base class's state; a leftover entry could tie a new card to an old label.
void OnePasswordPifFormat::reset() {
    ImportFormat::reset();
    m_folders.clear();
}

bool OnePasswordPifFormat::convertData(const QByteArray &data, Error *error) {
    const std::optional<QStringList> lines = utf8Lines(data, error);
    if (!lines)
        return false;
    QList<Json> objects;
    // With keep false the folders are registered and the other objects are thrown away; with keep
    // true every parsed object is stored, folders included, which is why the loop further down
    // skips them again.
    auto parseLines = [&](bool keep) {
        for (const QString &line : *lines) {
            // Separator lines and blank lines end here without a warning; a warning is logged just
            // for a line that starts like an object and fails to parse.
            if (!line.startsWith(QLatin1Char('{')))
                continue;
            Error lineError;
            Json object = parseJson(line.toUtf8(), &lineError);
            if (object.is_discarded()) {
                qWarning().noquote() << QStringLiteral("Parse JSON: %1").arg(lineError.description);
                continue;
            }
            if (keep)
                objects.append(std::move(object));
            else if (isFolderItem(object))
                addFolderItem(object);
        }
    };
    parseLines(false);
    parseLines(true);
    for (const Json &object : objects) {
        if (!object.is_object() || isFolderItem(object))
            continue;
        // The order of these tests matters. A login with sections would also pass as a new card
        // item, and the last test accepts any object with a type name, so it has to come after the
        // narrower ones. An object without a type name gives no card.
        if (isLoginItem(object))
            addLoginItem(object);
        else if (isNewCardItem(object))
            addNewCardItem(object);
        else if (isOldCardItem(object))
            addOldCardItem(object);
    }
    return true;
}

bool OnePasswordPifFormat::isFolderItem(const Json &object) {
    return typeName(object) == QLatin1String("system.folder.Regular");
}

bool OnePasswordPifFormat::isLoginItem(const Json &object) {
    return typeName(object) == QLatin1String("webforms.WebForm");
}

bool OnePasswordPifFormat::isNewCardItem(const Json &object) {
    // New and old items can share a type name; what tells them apart is an array named "sections"
    // inside secureContents.
    const Json *contents = JsonUtils::dictionaryForKey(object, "secureContents");
    return !typeName(object).isEmpty() && contents && JsonUtils::arrayForKey(*contents, "sections");
}

bool OnePasswordPifFormat::isOldCardItem(const Json &object) {
    return !typeName(object).isEmpty();
}

void OnePasswordPifFormat::addFolderItem(const Json &object) {
    const QString title = jsonText(object, "title");
    const QString uuid = jsonText(object, "uuid");
    // Items refer to a folder by its uuid, so a folder lacking one could never be found, and one
    // without a title would give a nameless label.
    if (!title.isEmpty() && !uuid.isEmpty())
        m_folders.insert(uuid, addLabel(title));
}

void OnePasswordPifFormat::addLoginItem(const Json &object) {
    XCardBuilder builder;
    builder.setTitle(jsonText(object, "title")).setSymbol(QStringLiteral("web_site")).resetUseWebsiteIcon();
    const Json *contents = JsonUtils::dictionaryForKey(object, "secureContents");
    if (contents)
        builder.setNotes(sanitizeCardNotes(jsonText(*contents, "notesPlain")));
    builder.addFieldWithName(QStringLiteral("URL"), jsonText(object, "location"), QStringLiteral("website"));
    if (const Json *fields = contents ? JsonUtils::arrayForKey(*contents, "fields") : nullptr) {
        for (const Json &field : *fields) {
            const QString name = sanitizeFieldName(jsonText(field, "name"));
            const QString value = jsonText(field, "value");
            // A field is kept when either part is present, so a value without a name survives
            // here, whereas addSectionFields requires a name.
            if (!name.isEmpty() || !value.isEmpty())
                builder.addFieldWithName(name, value, loginFieldType(jsonText(field, "type"), name));
        }
    }
    // A login can carry sections besides its form fields; they are appended after them.
    addSectionFields(object, builder);
    addCardBuilder(builder, jsonText(object, "folderUuid"));
}

void OnePasswordPifFormat::addNewCardItem(const Json &object) {
    XCardBuilder builder;
    builder.setTitle(jsonText(object, "title"));
    const QString symbol = sanitizeCardSymbol(typeName(object));
    // An empty result means that the type is unknown, and the builder then keeps the symbol it
    // started with.
    if (!symbol.isEmpty())
        builder.setSymbol(symbol);
    builder.resetUseWebsiteIcon();
    if (const Json *contents = JsonUtils::dictionaryForKey(object, "secureContents"))
        builder.setNotes(sanitizeCardNotes(jsonText(*contents, "notesPlain")));
    addSectionFields(object, builder);
    addCardBuilder(builder, jsonText(object, "folderUuid"));
}

void OnePasswordPifFormat::addOldCardItem(const Json &object) {
    XCardBuilder builder;
    builder.setTitle(jsonText(object, "title"));
    const QString symbol = sanitizeCardSymbol(typeName(object));
    if (!symbol.isEmpty())
        builder.setSymbol(symbol);
    builder.resetUseWebsiteIcon();
    if (const Json *contents = JsonUtils::dictionaryForKey(object, "secureContents")) {
        // Old items store a date as up to three keys. The first part met that has text creates one
        // field for the whole date, and its base name is remembered here so that the other parts
        // don't add it again: expiry_mm and expiry_yy give a single field, Expiry.
        QSet<QString> dateBases;
        for (const auto &[rawKey, value] : contents->items()) {
            const QString key = QString::fromStdString(rawKey);
            if (key == QLatin1String("notesPlain")) {
                builder.setNotes(sanitizeCardNotes(jsonText(&value)));
                continue;
            }
            const QString text = jsonText(&value);
            if (key.isEmpty() || text.isEmpty())
                continue;
            if (key.endsWith(QLatin1String("_yy")) || key.endsWith(QLatin1String("_mm")) ||
                key.endsWith(QLatin1String("_dd"))) {
                // All three suffixes are three characters long, so this leaves the common part:
                // expiry_yy becomes expiry.
                const QString base = key.chopped(3);
                if (dateBases.contains(base))
                    continue;
                dateBases.insert(base);
                const QString name = sanitizeFieldName(base);
                builder.addFieldWithName(name, dateFieldValueForKey(base, *contents), dateFieldTypeForName(name));
            } else {
                const QString name = sanitizeFieldName(key);
                builder.addFieldWithName(name, text, guessFieldType(name));
            }
        }
    }
    addCardBuilder(builder, jsonText(object, "folderUuid"));
}

void OnePasswordPifFormat::addSectionFields(const Json &object, XCardBuilder &builder) {
    const Json *contents = JsonUtils::dictionaryForKey(object, "secureContents");
    const Json *sections = contents ? JsonUtils::arrayForKey(*contents, "sections") : nullptr;
    if (!sections)
        return;
    for (const Json &section : *sections) {
        const Json *fields = JsonUtils::arrayForKey(section, "fields");
        if (!fields)
            continue;
        for (const Json &field : *fields) {
            // In a section field "t" is the name shown, "k" the kind, "v" the value and "n" an
            // identifier, which is used just to recognise one-time passwords.
            const QString name = sanitizeFieldName(jsonText(field, "t"));
            if (name.isEmpty())
                continue;
            const QString kind = jsonText(field, "k");
            const QString value = cardFieldValue(JsonUtils::jsonObjectForKey(field, "v"), kind);
            builder.addFieldWithName(name, value, cardFieldType(kind, name, value, jsonText(field, "n")));
        }
    }
}

void OnePasswordPifFormat::addCardBuilder(XCardBuilder &builder, const QString &folderUuid) {
    const auto folder = m_folders.constFind(folderUuid);
    // An item whose folder is unknown or not given is still added, but without a label and with
    // its colour unchanged. Otherwise the card takes over the colour of the folder's label.
    if (!folderUuid.isEmpty() && folder != m_folders.constEnd())
        builder.setColor(colorOfLabel(*folder)).resetUseWebsiteIcon().addLabelWithId(*folder);
    addCard(*builder.build());
}

QString OnePasswordPifFormat::cardFieldValue(const Json *value, const QString &kind) {
    if (!value)
        return QString();
    if (value->is_number()) {
        // The number holds the year followed by two digits for the month: 202507 gives 202507 %
        // 100 = 7 and 202507 / 100 = 2025, so the text is 07/2025. The padding keeps the zero
        // before a single-digit month.
        if (kind == QLatin1String("monthYear")) {
            const qint64 number = jsonInteger(value);
            return QStringLiteral("%1/%2")
                .arg(number % 100, 2, 10, QLatin1Char('0'))
                .arg(number / 100, 4, 10, QLatin1Char('0'));
        }
        if (kind == QLatin1String("date")) {
            // The number counts seconds since 1970 in UTC; the text is made from the local time of
            // that moment.
            const QDateTime date = QDateTime::fromSecsSinceEpoch(jsonInteger(value), QTimeZone::utc());
            return MiscUtils::dateStringFromDate(date.toLocalTime());
        }
        if (value->is_number_float())
            return QLocale().toString(value->get<double>());
        return QLocale().toString(jsonInteger(value));
    }
    return jsonText(value);
}

QString OnePasswordPifFormat::cardFieldType(const QString &kind, const QString &name, const QString &value,
                                            const QString &uid) const {
    // The kind decides before the name does. A concealed value is a password unless its otpauth
    // address or its TOTP_ identifier marks it as a one-time password; the name is consulted only
    // for kinds not handled here.
    if (kind == QLatin1String("concealed")) {
        if (value.startsWith(QLatin1String("otpauth://")) || uid.startsWith(QLatin1String("TOTP_")))
            return QStringLiteral("one_time_password");
        return QStringLiteral("password");
    }
    if (kind == QLatin1String("monthYear"))
        return QStringLiteral("expiry");
    if (kind == QLatin1String("date"))
        return QStringLiteral("date");
    return guessFieldType(name);
}

QString OnePasswordPifFormat::loginFieldType(const QString &type, const QString &name) const {
    const QString guessed = guessFieldType(name);
    // The type guessed from the name wins; "P" turns a field into a password only when the name
    // gave nothing better than the default type.
    if (guessed == XField::defaultType && type == QLatin1String("P"))
        return QStringLiteral("password");
    return guessed;
}

QString OnePasswordPifFormat::dateFieldValueForKey(const QString &base, const Json &contents) {
    const QString year = jsonText(contents, (base + QStringLiteral("_yy")).toStdString());
    const QString month = jsonText(contents, (base + QStringLiteral("_mm")).toStdString());
    const QString day = jsonText(contents, (base + QStringLiteral("_dd")).toStdString());
    // toInt gives 0 for a part that is missing or not a number. When no full date results, the
    // parts are used as they are written: month 3 and year 2019 give 3/2019, and without a month
    // just the year remains. The day is not kept in either case.
    if (const std::optional<QDateTime> date = ExpiryUtils::dateForDay(day.toInt(), month.toInt(), year.toInt()))
        return MiscUtils::dateStringFromDate(*date);
    if (!month.isNull() && !year.isNull())
        return QStringLiteral("%1/%2").arg(month, year);
    return year;
}

QString OnePasswordPifFormat::sanitizeCardSymbol(const QString &name) {
    // The full name must be tried first: wallet.financial.CreditCard also starts with
    // wallet.financial. and would otherwise get money instead of credit_card.
    const QString exact = m_typeSymbols.value(name);
    if (!exact.isEmpty())
        return exact;
    for (const auto &[prefix, symbol] : m_groupSymbols) {
        if (name.startsWith(prefix))
            return symbol;
    }
    return QString();
}

QString OnePasswordPifFormat::sanitizeCardNotes(const QString &notes) {
    QString text = notes;
    // The text searched for is a backslash followed by the letter n, two characters, which become
    // one real line break.
    return text.replace(QLatin1String("\\n"), QLatin1String("\n"));
}

QString OnePasswordPifFormat::sanitizeFieldName(const QString &name) {
    QString text = name;
    text.replace(QLatin1Char('_'), QLatin1Char(' '));
    const QLocale locale;
    // Empty parts are kept, so a double underscore becomes two spaces and an empty name stays
    // empty, which the callers test for. The rest of each word is lowered: home_URL gives Home
    // Url.
    QStringList words = text.split(QLatin1Char(' '));
    for (QString &word : words) {
        if (!word.isEmpty())
            word = locale.toUpper(word.left(1)) + locale.toLower(word.mid(1));
    }
    return words.join(QLatin1Char(' '));
}
