/*
 * Observes the three import and export updates in addition to what the base class observes, with
 * one call for each name.
 */
#include "exchange/ExportImportModelProxy.h"

#include "exchange/ExchangeConstants.h"

void ExportImportModelProxy::observeModel(ObservableModel &model) {
    BackupRestoreModelProxy::observeModel(model);
    for (const QString &update :
         {Exchange::UpdateName::exportDatabaseCompletion, Exchange::UpdateName::exportDatabaseFail,
          Exchange::UpdateName::importDatabaseCompletion})
        observeModel(model, update);
}
