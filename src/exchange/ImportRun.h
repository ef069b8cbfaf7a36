#pragma once

#include "exchange/ImportFormat.h"
#include "platform/Error.h"

#include <QStringList>
#include <memory>

class XDatabase;

// One import: every chosen file converted by one format into one fresh import document, which is
// handed to the current database only when every file converted.
class ImportRun {
public:
    // Largest import file read into memory.
    static constexpr qint64 maxFileSize = 256LL * 1024 * 1024;

    // Resets the format, then converts the files in order. Null with the first failure's error, and
    // with noCardsError() when the files converted but held no card: a file of another kind read as
    // this format often parses as nothing at all, and an import of nothing must not look like success.
    static std::shared_ptr<XDatabase> convertFiles(ImportFormat &format, const QStringList &paths,
                                                   const ImportFormat::Logger &logger, Error *error);
    // Posts the merge on the current database model; false when there is none.
    static bool importDocument(std::shared_ptr<XDatabase> document);

    static bool hasCards(const XDatabase &document);
    static Error noCardsError();

    static inline const QString errorDomain = QStringLiteral("import_error");
};
