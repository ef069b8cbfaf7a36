/*
 * Connects callers with the tasks that import and export. The two request methods post a task and
 * return at once; the outcome methods, called when the work is done, publish it through
 * notifyUpdateAsync(). A caller therefore learns the result from an update and not from a return
 * value.
 */
#include "exchange/ExportImportModel.h"

#include "exchange/ExchangeConstants.h"
#include "exchange/ExportCardsTask.h"
#include "exchange/ImportDatabaseTask.h"
#include "storage/DatabaseService.h"
#include "storage/Model.h"

ExportImportModel::ExportImportModel(const QString &fileName) : BackupRestoreModel(fileName) {}

void ExportImportModel::importDatabase(std::shared_ptr<XDatabase> database) {
    // The task gets the database's name, not a pointer to this model.
    DatabaseService::instance().postTask(std::make_shared<ImportDatabaseTask>(name(), std::move(database)));
}

void ExportImportModel::exportCards(std::optional<QList<XCardPtr>> cards, const QString &path, const QString &ext) {
    // Only the top of the chain has cards to export.
    if (!model())
        return;
    // The task's constructor reads the labels, and any cards it needs, from this model before the
    // task is posted.
    DatabaseService::instance().postTask(std::make_shared<ExportCardsTask>(*this, std::move(cards), path, ext));
}

void ExportImportModel::importDatabaseDidComplete(const Error &saveError) {
    if (saveError.isNull())
        notifyUpdateAsync(Exchange::UpdateName::importDatabaseCompletion);
    else
        notifyUpdateAsync(Exchange::UpdateName::importDatabaseCompletion, saveError);
}

void ExportImportModel::exportDatabaseDidCompleteWithPath(const QString &path) {
    notifyUpdateAsync(Exchange::UpdateName::exportDatabaseCompletion, path);
}

void ExportImportModel::exportDatabaseDidFailWithError(const QString &error) {
    notifyUpdateAsync(Exchange::UpdateName::exportDatabaseFail, error);
}
