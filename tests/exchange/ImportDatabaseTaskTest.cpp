/*
 * Merges small documents into a database and checks three effects: the updates observers receive,
 * the content of the saved file and the requests to synchronise. Tests first load a model and let
 * it settle, and only then start to observe, so the updates of creating the database stay out of
 * the log. After an import they drain the posted work before they compare anything. The last test
 * watches a proxy instead of the model, to see that outcomes are passed on.
 */
#include "exchange/ImportDatabaseTask.h"
#include "exchange/ExportImportModel.h"
#include "exchange/ExportImportModelProxy.h"
#include "foundation/XDatabase.h"
#include "storage/DatabaseUtils.h"
#include "support/ModelChainFixture.h"

#include <atomic>

namespace {

const QString pw = QStringLiteral("pw");
const QString completion = QStringLiteral("import_database_completion");
const QString dbUpdate = QStringLiteral("database_update");

// A database whose cloud can synchronise, counting the requests.
class CloudModel : public ExportImportModel {
public:
    using ExportImportModel::ExportImportModel;
    bool canSync() const override { return true; }
    void syncDatabase() override { ++m_syncs; }
    // Atomic so that one thread can raise the count while another reads it without a data race.
    std::atomic<int> m_syncs{0};
};

// Wraps the items in the root element, so an empty argument still gives a well-formed document,
// just one without items. A parse failure is reported with EXPECT because the ASSERT macros return
// without a value and cannot be used in a function that returns one.
std::shared_ptr<XDatabase> importDocument(const QByteArray &items) {
    auto database = std::make_shared<XDatabase>();
    EXPECT_TRUE(database->parseData("<database>" + items + "</database>"));
    return database;
}

class ImportTest : public ModelChainTest {
protected:
    // Returns the model under its own type, so a test can still reach members such as m_syncs.
    template <class T> std::shared_ptr<T> loadedModel() {
        auto model = addModel<T>();
        model->createDatabaseWithPassword(pw);
        settle();
        return model;
    }

    // Reads the file back with the password instead of asking the model, so it shows what was
    // really saved. A failed load gives an empty array.
    QByteArray savedDocument() {
        return DatabaseUtils::loadDatabaseFromFile(QStringLiteral("Kestrova.db"), pw, nullptr).value_or(QByteArray());
    }
};

} // namespace

TEST_F(ImportTest, AMergeThatChangesNothingOnlyAnnouncesCompletion) {
    auto model = loadedModel<CloudModel>();
    // Taken before the import and compared whole afterwards, so a save that altered even one byte
    // would be noticed.
    const QByteArray file = fileBytes(QStringLiteral("Kestrova.db"));
    const auto log = observe(*model);

    // Nothing in an empty document is newer than what the database holds.
    model->importDatabase(importDocument(""));
    drain();
    expectUpdates(*log, {completion});
    EXPECT_EQ(fileBytes(QStringLiteral("Kestrova.db")), file);
    EXPECT_EQ(model->m_syncs, 0);
}

TEST_F(ImportTest, AMergeThatChangesTheDocumentSavesSynchronisesAndAnnounces) {
    // Runs the same merge with and without a cloud: the updates must be equal, and only the
    // request to synchronise differs.
    for (const bool cloud : {false, true}) {
        SCOPED_TRACE(cloud);
        std::shared_ptr<ExportImportModel> model = cloud ? loadedModel<CloudModel>() : loadedModel<ExportImportModel>();
        const auto log = observe(*model);

        // The new database has no item with id 5000, so the merge has something to add, even with
        // a time stamp as low as 1.
        model->importDatabase(importDocument("<label id=\"5000\" name=\"Imported\" time_stamp=\"1\"/>"));
        drain();
        // The save tells that it reached the file before the import ends.
        expectUpdates(*log, {dbUpdate, Storage::UpdateName::saveDatabaseCompletion, completion});
        EXPECT_TRUE(savedDocument().contains("name=\"Imported\""));
        if (cloud) {
            // The cast is valid only in this branch, where the model was created as a CloudModel.
            EXPECT_EQ(static_cast<CloudModel &>(*model).m_syncs, 1);
        }
        // Both passes use Kestrova.db, so it has to be gone before the next one creates it again.
        model->deleteDatabase();
        settle();
    }
}

TEST_F(ImportTest, NothingHappensForADatabaseThatIsNotLoadedOrGone) {
    auto model = loadedModel<ExportImportModel>();
    model->unloadDatabase();
    settle();
    const auto log = observe(*model);

    // Posted straight to the service, because going through the model would not reach these cases.
    // The empty name stands for the database unloaded above, "Gone" for one this test never
    // creates.
    DatabaseService::instance().postTask(
        std::make_shared<ImportDatabaseTask>(QString(), importDocument("<label id=\"5000\"/>")));
    DatabaseService::instance().postTask(
        std::make_shared<ImportDatabaseTask>(QStringLiteral("Gone"), importDocument("<label id=\"5000\"/>")));
    drain();
    expectUpdates(*log, {});
    EXPECT_FALSE(savedDocument().contains("5000"));
}

TEST_F(ImportTest, TheProxyRepublishesImportAndExportOutcomes) {
    auto model = loadedModel<ExportImportModel>();
    auto proxy = std::make_shared<ExportImportModelProxy>();
    proxy->setModel(model, false);
    const auto log = observe(*proxy);

    model->importDatabase(importDocument(""));
    drain();
    // The two export outcomes are reported by hand: no export runs and no file is written, as only
    // their way through the proxy matters here.
    model->exportDatabaseDidCompleteWithPath(QStringLiteral("/tmp/cards.csv"));
    model->exportDatabaseDidFailWithError(QStringLiteral("disk full"));
    model->unloadDatabase();
    expectUpdates(*log, {completion, QStringLiteral("export_database_completion"),
                         QStringLiteral("export_database_fail"), dbUpdate});
    // The import runs as a posted task, yet the proxy has to deliver its updates on the main
    // thread.
    EXPECT_TRUE(log->allOnMainThread());
}
