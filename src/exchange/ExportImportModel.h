#pragma once

#include "foundation/XCard.h"
#include "platform/Error.h"
#include "storage/BackupRestoreModel.h"

#include <QList>
#include <optional>

class XDatabase;

// The layer of a database model through which import and export reach the database: it posts
// their tasks on the database's queue and announces their outcome on the main queue.
class ExportImportModel : public BackupRestoreModel {
public:
    explicit ExportImportModel(const QString &fileName);

    // Posts the merge of a finished import document into this database. Main thread.
    void importDatabase(std::shared_ptr<XDatabase> database);

    // Posts the export of the cards (none: the whole database) to the file at path, as "xml", "csv"
    // or "txt". Main thread; only a full database model (which owns the card model) exports.
    void exportCards(std::optional<QList<XCardPtr>> cards, const QString &path, const QString &ext);

    // Called by the import and export tasks on the database's queue. The import's completion
    // carries the error of its save as the update's object when the merged cards did not reach the
    // file, and no object otherwise.
    void importDatabaseDidComplete(const Error &saveError = Error());
    void exportDatabaseDidCompleteWithPath(const QString &path);
    void exportDatabaseDidFailWithError(const QString &error);

    // Whether the database can synchronise with its cloud, and the request to do so. The
    // synchronisation layer above answers them; below it there is no cloud.
    virtual bool canSync() const { return false; }
    virtual void syncDatabase() {}
};
