/*
 * Turns files of another program's format into one database document, for the import command and
 * the vault's import alike. The format is looked up by name, then ImportRun converts the files; a
 * failure in either step is printed here and comes back as null, so a caller only has to choose
 * its exit code. The import command prints the finished document and saves it nowhere.
 */
#include "Commands.h"

#include "exchange/ImportFormat.h"
#include "exchange/ImportFormatFactory.h"
#include "exchange/ImportRun.h"
#include "foundation/XCard.h"
#include "foundation/XDatabase.h"

namespace {

const QString importUsage = QStringLiteral("import --list | import --format NAME FILE...");

// Names match exactly, letter case included, and the first match wins.
std::shared_ptr<ImportFormat> formatNamed(const QString &name) {
    for (const auto &format : ImportFormatFactory::instance().formats()) {
        if (format->name() == name)
            return format;
    }
    err() << "no import format named \"" << name << "\"; see kstool import --list" << Qt::endl;
    return nullptr;
}

} // namespace

std::shared_ptr<XDatabase> convertImportFiles(const QString &formatName, const QStringList &paths,
                                              const ImportFormat::Logger &logger) {
    const std::shared_ptr<ImportFormat> format = formatNamed(formatName);
    if (!format)
        return nullptr;
    Error error;
    std::shared_ptr<XDatabase> document = ImportRun::convertFiles(*format, paths, logger, &error);
    if (!document) {
        // A format without a message of its own still fails visibly.
        const QString description =
            error.description.isEmpty() ? QStringLiteral("the file could not be converted") : error.description;
        // Domain and description fall back separately, so an error that carries neither still
        // prints a domain, its code and a sentence.
        err() << (error.domain.isEmpty() ? ImportRun::errorDomain : error.domain) << ' ' << error.code << ": "
              << description << Qt::endl;
    }
    return document;
}

int countImportedCards(const XDatabase &document) {
    return int(document.itemsWithName(XCard::elementName).size());
}

int runImportCommand(const QStringList &arguments) {
    QStringList rest = arguments;
    // The listing is taken only when it stands alone: "--list x" falls through and, having no
    // --format, ends in the usage text.
    if (rest == QStringList{QStringLiteral("--list")}) {
        for (const auto &format : ImportFormatFactory::instance().formats())
            out() << format->name() << '\n';
        out().flush();
        return 0;
    }
    const QString formatName = takeOption(rest, QStringLiteral("--format"));
    // takeOption has removed the option with its value, so whatever is left counts as a file path.
    if (formatName.isEmpty() || rest.isEmpty())
        return usage(importUsage);
    const std::shared_ptr<XDatabase> document =
        convertImportFiles(formatName, rest, [](const QString &line) { out() << line << '\n'; });
    if (!document)
        return 2;
    out() << QString::fromUtf8(document->data()) << Qt::endl;
    return 0;
}
