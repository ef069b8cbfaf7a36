/*
 * Connects storage code, through seams, to the database manager: lookups by role or by name, the
 * list of names, the notice that a database changed, and the erase step for databases. The plugged
 * functions ask for DatabaseManager::instance() when they run, not while they are being plugged.
 */
#include "app/CoreWiring.h"

#include "storage/DataSource.h"
#include "storage/DatabaseTask.h"
#include "storage/EraseDataModel.h"
#include "storage/LocalModel.h"
#include "sync/DatabaseManager.h"
#include "sync/DatabaseModel.h"

// Apart from the rest of the wiring, so that a program that only opens databases links nothing of
// the services above them.
void CoreWiring::installDatabaseList() {
    // The four functions go in by position: model, proxy, model by name, list of names. The first
    // two take the same flag, where true picks the main database and false the current one.
    DataSource::resolverSeam.plug({
        [](bool main) -> std::shared_ptr<LocalModel> {
            DatabaseManager &manager = DatabaseManager::instance();
            return main ? manager.mainDatabaseModel() : manager.currentDatabaseModel();
        },
        [](bool main) -> std::shared_ptr<ModelProxy> {
            DatabaseManager &manager = DatabaseManager::instance();
            return main ? manager.mainModelProxy() : manager.currentModelProxy();
        },
        [](const QString &databaseName) -> std::shared_ptr<LocalModel> {
            return DatabaseManager::instance().databaseModelByName(databaseName);
        },
        [] {
            QStringList names;
            for (const auto &model : DatabaseManager::instance().allDatabaseModels())
                names << model->name();
            return names;
        },
    });
    DatabaseTask::modelResolverSeam.plug([](const QString &databaseName) -> std::shared_ptr<LocalModel> {
        return DatabaseManager::instance().databaseModelByName(databaseName);
    });
    LocalModel::databaseManagerNotifierSeam.plug(
        [](const QString &databaseName) { DatabaseManager::instance().databaseDidUpdate(databaseName); });
    EraseDataModel::stepSeam(EraseDataModel::Step::Databases).plug([] { DatabaseManager::instance().eraseData(); });
}
