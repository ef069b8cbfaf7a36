/*
 * Reads the chosen files fully into memory, has one format add each of them to a single shared
 * document, and as a separate step posts a document to the current data source's model.
 * convertFiles builds a local document, so returning null at the first failure also discards what
 * earlier files added. The size limit, the card test and the no-cards error serve
 * ImportWizardModel too, whose own loop passes over unreadable files instead of stopping.
 */
#include "exchange/ImportRun.h"

#include "exchange/ExportImportModel.h"
#include "foundation/XCard.h"
#include "foundation/XDatabase.h"
#include "platform/HeapMemory.h"
#include "platform/Strings.h"
#include "storage/DataSource.h"
#include "storage/DataSourceFactory.h"

#include <QFile>
#include <QFileInfo>

std::shared_ptr<XDatabase> ImportRun::convertFiles(ImportFormat &format, const QStringList &paths,
                                                   const ImportFormat::Logger &logger, Error *error) {
    format.reset();
    auto document = std::make_shared<XDatabase>();
    for (const QString &path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            setError(error, Error(errorDomain, int(file.error()), file.errorString()));
            return nullptr;
        }
        // Checked before readAll so that an oversized file never reaches memory; a file of exactly
        // maxFileSize still passes.
        if (file.size() > maxFileSize) {
            setError(error, Error(errorDomain, 0, QStringLiteral("The file is too large to import")));
            return nullptr;
        }
        const QByteArray data = file.readAll();
        // Nothing to convert is a mistake the user should hear about, not an import of nothing.
        if (data.isEmpty()) {
            setError(error,
                     Error(errorDomain, 0, QStringLiteral("The file %1 is empty").arg(QFileInfo(path).fileName())));
            return nullptr;
        }
        Error conversionError;
        if (!format.convertData(data, document, path, &conversionError, logger)) {
            setError(error, conversionError);
            return nullptr;
        }
    }
    // Every card was built and copied on its way into the document, and the files' texts are gone.
    HeapMemory::releaseFreePages();
    // Tested once after the loop: a file without cards is accepted as long as another one brought
    // some.
    if (!hasCards(*document)) {
        setError(error, noCardsError());
        return nullptr;
    }
    return document;
}

bool ImportRun::hasCards(const XDatabase &document) {
    return !document.itemsWithName(XCard::elementName).isEmpty();
}

Error ImportRun::noCardsError() {
    return Error(errorDomain, 0, Strings::localized(QStringLiteral("no_cards_found_error")));
}

bool ImportRun::importDocument(std::shared_ptr<XDatabase> document) {
    const std::shared_ptr<DataSource> source = DataSourceFactory::currentSource();
    // Null both when no source is current and when its model is of another type. The true returned
    // below means the merge was handed over, not that it has finished.
    const auto model = std::dynamic_pointer_cast<ExportImportModel>(source ? source->databaseModel() : nullptr);
    if (!model || !document)
        return false;
    model->importDatabase(std::move(document));
    return true;
}
