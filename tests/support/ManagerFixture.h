#pragma once

#include "app/CoreWiring.h"
#include "support/ModelChainFixture.h"

#include "foundation/XCardBuilder.h"
#include "foundation/XDatabase.h"
#include "foundation/XRecordBuilder.h"
#include "platform/Clock.h"
#include "platform/KeychainStore.h"
#include "platform/MemoryKeychainStore.h"
#include "platform/Paths.h"
#include "storage/DatabaseConfig.h"
#include "storage/DatabaseService.h"
#include "storage/DatabaseUtils.h"
#include "storage/Model.h"
#include "storage/ModelProxy.h"
#include "storage/StorageConstants.h"
#include "support/TestEnvironment.h"
#include "sync/DatabaseManager.h"
#include "sync/DatabaseModel.h"
#include "sync/DatabaseModelProxy.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// A private Documents folder and keychain, the program's list of databases rebuilt over them, and
// a manual clock: delayed synchronisations run only when a test moves time on.
class ManagerTest : public testing::Test {
protected:
    static inline const QString password = QStringLiteral("correct horse");
    static constexpr qint64 startMs = 1'700'000'000'000;

    // Storage finds the databases through the program's list of databases, already while the
    // fixtures' members are made.
    ManagerTest() { CoreWiring::installDatabaseList(); }

    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        Clock::setManual(startMs);
        Paths::setDocumentsDirectory(m_dir.path());
        KeychainStore::sharedSeam.plug(m_keychain);
        manager().create();
        spinEventLoop(10);
    }

    void TearDown() override {
        finishAllTasks();
        KeychainStore::sharedSeam.plug(nullptr);
    }

    static DatabaseManager &manager() { return DatabaseManager::instance(); }

    // Runs whatever is queued, delayed synchronisations included, and lets the updates arrive.
    static void finishAllTasks() {
        for (int i = 0; i < 20 && DatabaseService::instance().hasTasks(); ++i) {
            Clock::advance(3600 * 1000);
            waitUntil([] { return !DatabaseService::instance().hasTasks(); }, 500);
        }
        ASSERT_FALSE(DatabaseService::instance().hasTasks());
        spinEventLoop(20);
    }

    // The main database, created with the password and read by its card model.
    std::shared_ptr<DatabaseModel> createMain() {
        const auto main = manager().mainDatabaseModel();
        main->createDatabaseWithPassword(password);
        finishAllTasks();
        return main;
    }

    // Adds a web login in one transaction; answers its id.
    static qint32 addCard(Model &model, const QString &title, const QList<qint32> &labelIds = {}) {
        qint32 itemId = 0;
        model.executeTransaction([&](Model &m) {
            itemId = m.saveCard(XCardBuilder()
                                    .setTitle(title)
                                    .addFieldWithName(QStringLiteral("Login"), title.toLower(), QStringLiteral("login"),
                                                      QStringLiteral("username"))
                                    .setLabelIds(labelIds)
                                    // Decided, as the editor leaves a card; a load re-decides others.
                                    .setAutofill(-1)
                                    .scoreAndBuild());
            return true;
        });
        return itemId;
    }

    // The document in a database file, decrypted with the password.
    static std::shared_ptr<XDatabase> readFile(const QString &databaseName, const QString &withPassword = password) {
        Error error;
        const auto bytes = DatabaseUtils::loadDatabaseFromFile(DatabaseUtils::databaseFileNameForName(databaseName),
                                                               withPassword, &error);
        if (!bytes)
            return nullptr;
        auto database = std::make_shared<XDatabase>();
        return database->parseData(*bytes, &error) ? database : nullptr;
    }

    static XCardPtr cardInFile(const XDatabase &database, qint32 itemId) {
        for (const XItemPtr &item : database.itemsWithName(XCard::elementName)) {
            if (item->itemId() == itemId)
                return XItem::cloneItem<XCard>(*item);
        }
        return nullptr;
    }

    static bool ghostInFile(const XDatabase &database, qint32 itemId) {
        for (const XItemPtr &item : database.itemsWithName(u"ghost")) {
            if (item->itemId() == itemId)
                return true;
        }
        return false;
    }

    QByteArray fileBytes(const QString &fileName) const {
        QFile file(m_dir.filePath(fileName));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    bool keychainHasPassword(const QString &name = QString()) {
        return m_keychain->read(QStringLiteral("Kestrova") + name, QStringLiteral("password")).isSuccess();
    }

    QTemporaryDir m_dir;
    std::shared_ptr<MemoryKeychainStore> m_keychain = std::make_shared<MemoryKeychainStore>();
};
