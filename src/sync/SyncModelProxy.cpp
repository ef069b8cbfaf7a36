/*
 * Adds six synchronisation and cloud updates to the base proxy's observation of a model,
 * registering each through the inherited two-argument overload.
 */
#include "sync/SyncModelProxy.h"

#include "sync/SyncNames.h"

void SyncModelProxy::observeModel(ObservableModel &model) {
    ExportImportModelProxy::observeModel(model);
    for (const QString &update :
         {SyncNames::syncDatabaseStart, SyncNames::syncDatabaseCompletion, SyncNames::syncDatabaseFail,
          SyncNames::cloudUpdate, SyncNames::cloudStateUpdate, SyncNames::userInfoUpdate})
        observeModel(model, update);
}
