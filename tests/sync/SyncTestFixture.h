#pragma once

#include "support/ModelChainFixture.h"

#include "foundation/XCardBuilder.h"
#include "foundation/XDatabase.h"
#include "foundation/XGhostBuilder.h"
#include "platform/Clock.h"
#include "platform/KeychainStore.h"
#include "platform/MemoryKeychainStore.h"
#include "platform/Paths.h"
#include "platform/Reachability.h"
#include "platform/Strings.h"
#include "storage/DatabaseConfig.h"
#include "storage/DatabaseService.h"
#include "storage/DatabaseTask.h"
#include "storage/DatabaseUtils.h"
#include "support/FolderCloudDriver.h"
#include "support/TestEnvironment.h"
#include "sync/Cloud.h"
#include "sync/CloudDriverRegistry.h"
#include "sync/SyncError.h"
#include "sync/SyncModel.h"
#include "sync/SyncNames.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <mutex>

// One computer: its own Documents folder with its copy of the database, and the database model.
struct Device {
    QTemporaryDir documents;
    std::shared_ptr<SyncModel> model;
    std::shared_ptr<UpdateLog> log = std::make_shared<UpdateLog>();
};

// Two devices that share one cloud store (a folder behind FolderCloudDriver). Only one device is
// active at a time: the Documents folder and the task lookup follow it, and the queue is drained
// before switching. The clock is manual, so delays and day counts move only when a test says.
class SyncTest : public testing::Test {
protected:
    static inline const QString kind = SyncNames::Kind::dropbox;
    static inline const QString databaseName = QStringLiteral("Work");
    static inline const QString password = QStringLiteral("correct horse");
    static constexpr qint64 startMs = 1'700'000'000'000;
    static constexpr qint64 dayMs = 24 * 3600 * 1000;

    void SetUp() override {
        ASSERT_TRUE(m_store.isValid());
        Clock::setManual(startMs);
        FolderCloudDriver::registerForKind(kind, m_store.path());
        KeychainStore::sharedSeam.plug(m_keychain);
        Reachability::setOverride(true);
        DatabaseTask::modelResolverSeam.plug([this](const QString &name) -> std::shared_ptr<LocalModel> {
            std::lock_guard lock(m_currentMutex);
            if (m_current && m_current->model && m_current->model->name() == name)
                return m_current->model;
            return nullptr;
        });
    }

    void TearDown() override {
        finishAllTasks();
        DatabaseTask::modelResolverSeam.plug({});
        Reachability::setOverride(std::nullopt);
        CloudDriverRegistry::plug(kind, {});
        KeychainStore::sharedSeam.plug(nullptr);
    }

    // Runs whatever is still queued, retries included, however far ahead they are scheduled.
    static void finishAllTasks() {
        for (int i = 0; i < 50 && DatabaseService::instance().hasTasks(); ++i) {
            Clock::advance(3600 * 1000);
            waitUntil([] { return !DatabaseService::instance().hasTasks(); }, 200);
        }
        ASSERT_FALSE(DatabaseService::instance().hasTasks());
        spinEventLoop(20);
    }

    // Waits for the tasks due now and lets their updates arrive.
    static void settle() {
        ASSERT_TRUE(waitUntil([] { return !DatabaseService::instance().hasTasks(); }));
        spinEventLoop(20);
    }

    // Waits until the log holds the names, then lets stragglers arrive and compares exactly.
    static void expectUpdates(const UpdateLog &log, const QStringList &names) {
        waitUntil([&] { return log.names().size() >= names.size(); });
        spinEventLoop(50);
        EXPECT_EQ(log.names(), names);
    }

    void use(Device &device) {
        Paths::setDocumentsDirectory(device.documents.path());
        std::lock_guard lock(m_currentMutex);
        m_current = &device;
    }

    // Creates the device's database with the password and, when asked, a signed-in account.
    void open(Device &device, const QString &withPassword = password, bool signIn = true) {
        use(device);
        device.model = std::make_shared<SyncModel>(DatabaseUtils::databaseFileNameForName(databaseName));
        device.model->addObserver(device.log, &UpdateLog::record);
        device.model->createDatabaseWithPassword(withPassword);
        settle();
        if (signIn) {
            device.model->setCloudWithName(kind);
            device.model->cloud()->setState(Cloud::Authenticated);
            // No user-information request in the middle of the first synchronisation's requests.
            device.model->cloud()->setIsUserInfoUpdated(true);
        }
        spinEventLoop(20);
        device.log->clear();
    }

    // One synchronisation on the device, to its end.
    void sync(Device &device) {
        use(device);
        device.model->syncDatabase();
        settle();
    }

    static FolderCloudDriver &driver(Device &device) {
        return *dynamic_cast<FolderCloudDriver *>(device.model->cloud()->driver());
    }

    QString cloudFileName() const { return DatabaseUtils::databaseFileNameForName(databaseName); }
    std::optional<QString> cloudRevision(Device &device) { return driver(device).storedRevision(cloudFileName()); }
    QByteArray cloudBytes() const { return readFile(m_store.filePath(cloudFileName())); }
    QByteArray localBytes(Device &device) const { return readFile(device.documents.filePath(cloudFileName())); }
    static QByteArray readFile(const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Adds a card to the open document (scored, as the card model leaves it) and saves the file.
    qint32 addCard(Device &device, const QString &title) {
        use(device);
        static qint32 nextId = 5000;
        const qint32 id = nextId++;
        const auto document = device.model->getDatabase();
        document->addItem(*XCardBuilder().setItemId(id).setTitle(title).scoreAndBuild());
        device.model->releaseDatabaseAndNotifyUpdate(true);
        device.model->saveDatabase();
        settle();
        return id;
    }

    // Deletes a card for good: a ghost of its id takes its place.
    void deleteCard(Device &device, qint32 id) {
        use(device);
        // A later edit carries a later stamp, as the user's would.
        Clock::advance(1000);
        const auto document = device.model->getDatabase();
        for (const XItemPtr &item : document->itemsWithName(u"card")) {
            if (item->itemId() == id)
                document->replaceOldItem(*item, *XGhostBuilder().setItemId(id).build());
        }
        device.model->releaseDatabaseAndNotifyUpdate(true);
        device.model->saveDatabase();
        settle();
    }

    static bool hasItem(Device &device, QStringView kindName, qint32 id) {
        const auto document = device.model->getDatabase();
        bool found = false;
        for (const XItemPtr &item : document->itemsWithName(kindName))
            found = found || item->itemId() == id;
        device.model->releaseDatabaseAndNotifyUpdate(false);
        return found;
    }
    static bool hasCard(Device &device, qint32 id) { return hasItem(device, u"card", id); }
    static bool hasGhost(Device &device, qint32 id) { return hasItem(device, u"ghost", id); }

    QTemporaryDir m_store;
    std::shared_ptr<MemoryKeychainStore> m_keychain = std::make_shared<MemoryKeychainStore>();
    std::mutex m_currentMutex;
    Device *m_current = nullptr;
    Device m_a;
    Device m_b;
};
