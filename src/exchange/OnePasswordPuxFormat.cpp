/*
 * Opens the export as a ZIP archive, checks its version, then parses the main JSON document and
 * walks accounts, vaults and items, with addItem building one card for each item that has both
 * details and an overview. The same archive is passed down so that addFile can fetch attachments
 * by name while a card is being built. A bad archive, an old version or an unreadable main entry
 * fails the import; an attachment that can't be taken is left out and its card is still added.
 */
#include "exchange/OnePasswordPuxFormat.h"

#include "exchange/PuxField.h"
#include "exchange/PuxLoginField.h"
#include "foundation/XCardBuilder.h"
#include "platform/ZipArchive.h"

#include <nlohmann/json.hpp>

using Json = JsonUtils::Json;

namespace {

const QString unsupportedVersionText =
    QStringLiteral("Your version of 1Password app is not supported. Please update to the latest 1Password app version "
                   "and re-export your data from there.");
// The attributes entry is read before the version is known and gets its own limit of 1 MiB, far
// below the one for the main document.
constexpr qint64 maxAttributesSize = 1024 * 1024;

// A missing array means no calls, and elements that aren't objects are passed over, so the
// callbacks can rely on getting an object.
template <typename Add> void forEachObject(const Json &object, const char *key, Add add) {
    if (const Json *array = JsonUtils::arrayForKey(object, key)) {
        for (const Json &element : *array) {
            if (element.is_object())
                add(element);
        }
    }
}

QString withLineBreaks(QString text) {
    return text.replace(QLatin1String("\\n"), QLatin1String("\n"));
}

} // namespace

OnePasswordPuxFormat::OnePasswordPuxFormat() {
    setName(QStringLiteral("1Password 8 (.1pux) - recommended"));
    setExt(QStringLiteral("1pux"));
    setInstructions(QStringLiteral("- Start 1Password 8 app on your computer\n"
                                   "- Enter your password and log in\n"
                                   "- Select 'File' > 'Export' in the menu\n"
                                   "- Enter your password\n"
                                   "- Choose the '1PUX' format\n"
                                   "- Save the resulting .1pux file"));
}

Error OnePasswordPuxFormat::errorWithCode(int code, const QString &description) {
    return Error(errorDomain, code, description);
}

std::optional<QByteArray> OnePasswordPuxFormat::entryWithName(const QString &name, const ZipArchive &archive,
                                                              qint64 maxSize, Error *error) {
    // Checking first gives a missing entry its own error code; failures while reading are left to
    // the archive to report.
    if (!archive.contains(name)) {
        setError(error, errorWithCode(EntryNotFound, QStringLiteral("Zip entry not found")));
        return std::nullopt;
    }
    return archive.entry(name, maxSize, error);
}

bool OnePasswordPuxFormat::convertData(const QByteArray &data, Error *error) {
    const ZipArchive archive(data);
    if (!archive.isOpen()) {
        setError(error, archive.openError());
        return false;
    }
    // No error is asked for here: if the entry is missing, too large or not JSON, no version is
    // found and the user gets the unsupported version message below.
    const std::optional<QByteArray> attributesData =
        archive.entry(QStringLiteral("export.attributes"), maxAttributesSize, nullptr);
    const Json attributes = attributesData ? parseJson(*attributesData) : Json();
    const Json *version = attributes.is_object() ? JsonUtils::jsonObjectForKey(attributes, "version") : nullptr;
    // Version 3 is the lowest one accepted.
    if (!version || jsonInteger(version) <= 2) {
        setError(error, errorWithCode(UnsupportedVersion, unsupportedVersionText));
        return false;
    }
    const std::optional<QByteArray> exportData =
        entryWithName(QStringLiteral("export.data"), archive, maxDataSize, error);
    if (!exportData)
        return false;
    const Json root = parseJson(*exportData);
    forEachObject(root, "accounts", [&](const Json &account) {
        forEachObject(account, "vaults", [&](const Json &vault) {
            forEachObject(vault, "items", [&](const Json &item) { addItem(item, archive); });
        });
    });
    return true;
}

void OnePasswordPuxFormat::addItem(const Json &item, const ZipArchive &archive) {
    const Json *details = JsonUtils::dictionaryForKey(item, "details");
    const Json *overview = JsonUtils::dictionaryForKey(item, "overview");
    if (!details || !overview)
        return;
    XCardBuilder builder;
    if (jsonInteger(JsonUtils::jsonObjectForKey(item, "favIndex")) != 0)
        builder.setHasStar(true);
    builder.setTitle(jsonText(*overview, "title"));
    if (jsonText(item, "state") == QLatin1String("archived"))
        builder.setIsArchived(true);
    const QString notes = jsonText(*details, "notesPlain");
    if (!notes.isEmpty())
        builder.setNotes(withLineBreaks(notes));

    forEachObject(*details, "loginFields", [&](const Json &contents) {
        const PuxLoginField field(contents);
        // Fields that the login form needs just for its own working are dropped. For the others,
        // the type guessed from the name is handed to the field, which has the final say.
        if (!field.isService())
            builder.addFieldWithName(field.name(), field.value(), field.type(guessFieldType(field.name())));
    });

    // The main address comes first, then the others in their order. Repeats are dropped by exact
    // comparison: url A with urls A and B gives two fields, A and B.
    QStringList websites;
    const QString url = jsonText(*overview, "url");
    if (!url.isEmpty())
        websites.append(url);
    forEachObject(*overview, "urls", [&](const Json &entry) {
        if (!JsonUtils::jsonObjectForKey(entry, "url"))
            return;
        const QString address = jsonText(entry, "url");
        if (!websites.contains(address))
            websites.append(address);
    });
    for (const QString &website : websites)
        builder.addFieldWithName(QStringLiteral("URL"), website, QStringLiteral("website"));

    forEachObject(*details, "sections", [&](const Json &section) {
        forEachObject(section, "fields", [&](const Json &contents) {
            const PuxField field(contents);
            // A file field never becomes a text field, even when it has no file object or addFile
            // turns the file down.
            if (field.isFile()) {
                if (const Json *file = field.file())
                    addFile(*file, builder, archive);
                return;
            }
            builder.addFieldWithName(field.name(), field.value(), field.type(guessFieldType(field.name())),
                                     field.autofill());
        });
    });

    // Tags are plain strings, which forEachObject would skip, hence the separate loop.
    if (const Json *tags = JsonUtils::arrayForKey(*overview, "tags")) {
        for (const Json &tag : *tags) {
            if (tag.is_string())
                builder.addLabelWithId(addLabel(jsonText(&tag)));
        }
    }
    // An item that is itself a document describes its file here, outside the sections.
    if (const Json *document = JsonUtils::dictionaryForKey(*details, "documentAttributes"))
        addFile(*document, builder, archive);
    addCard(*builder.build());
}

bool OnePasswordPuxFormat::addFile(const Json &file, XCardBuilder &builder, const ZipArchive &archive) {
    const QString fileName = jsonText(file, "fileName");
    const Json *size = JsonUtils::jsonObjectForKey(file, "decryptedSize");
    // Without a name the entry can't be located, and without a numeric size the limit can't be
    // applied. A file of exactly 153600 bytes is still accepted.
    if (fileName.isEmpty() || !size || !size->is_number() || jsonInteger(size) > maxFileSize)
        return false;
    // Document id abc and file name scan.pdf give files/abc__scan.pdf. The full file name is used
    // for the lookup and is shortened only afterwards.
    const QString entryName = QStringLiteral("files/%1__%2").arg(jsonText(file, "documentId"), fileName);
    // The size the export claims is checked again against what the entry really inflates to.
    const std::optional<QByteArray> bytes = archive.entry(entryName, maxFileSize, nullptr);
    if (!bytes)
        return false;
    // The name only labels the attachment; whatever directories it names are dropped.
    const QString attachmentName = fileName.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    // A name that ends in a slash has nothing left after the cut, so a fixed name stands in.
    builder.addFileWithName(attachmentName.isEmpty() ? QStringLiteral("file") : attachmentName, *bytes);
    return true;
}
