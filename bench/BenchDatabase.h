#pragma once

// A database model in a temporary documents folder whose document holds generated cards, for the
// benchmarks that work through the card model.
#include "BenchCards.h"
#include "platform/KeychainStore.h"
#include "platform/MemoryKeychainStore.h"
#include "platform/Paths.h"
#include "storage/Model.h"
#include "sync/DatabaseModel.h"

#include <QTemporaryDir>

class BenchDatabase {
public:
    explicit BenchDatabase(int cardCount) : m_document(BenchCards::database(cardCount).data()) {
        Paths::setDocumentsDirectory(m_dir.path());
        KeychainStore::sharedSeam.plug(std::make_shared<MemoryKeychainStore>());
        database = std::make_shared<DatabaseModel>(QStringLiteral("Kestrova.db"));
        database->createDatabaseWithPassword(QStringLiteral("bench"));
        model = database->model();
        reload();
    }

    // Reads the generated document afresh, as an open does: new cards with nothing memoised.
    void reload() {
        database->getDatabase()->parseData(m_document);
        database->releaseDatabaseAndNotifyUpdate(false);
        model->updateModel();
    }

    std::shared_ptr<DatabaseModel> database;
    std::shared_ptr<Model> model;

private:
    QTemporaryDir m_dir;
    QByteArray m_document;
};
