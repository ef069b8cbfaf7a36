#pragma once

#include "app/CoreWiring.h"
#include "platform/Clock.h"
#include "platform/DispatchQueue.h"
#include "shell/LockModel.h"
#include "storage/DatabaseConfig.h"
#include "support/FolderCloudDriver.h"
#include "support/TestEnvironment.h"
#include "sync/Cloud.h"
#include "sync/CloudDriverRegistry.h"
#include "sync/CloudFactory.h"
#include "sync/CloudOwner.h"
#include "sync/SyncNames.h"

#include <QTemporaryDir>
#include <chrono>
#include <future>
#include <gtest/gtest.h>

// The database model side of an account: its configuration and the reports it gets.
class TestCloudOwner : public CloudOwner {
public:
    explicit TestCloudOwner(const QString &databaseName) : m_config(databaseName) { m_config.reset(); }

    DatabaseConfig &cloudConfig() override { return m_config; }
    DatabaseConfig &config() { return m_config; }
    void cloudStateDidChange(Cloud &cloud) override { m_states.push_back(cloud.state()); }
    void userInfoDidChange(Cloud &) override { ++m_userInfoChanges; }

    std::vector<qint64> m_states;
    std::atomic<int> m_userInfoChanges = 0;

private:
    DatabaseConfig m_config;
};

// Accounts of the real kinds get folder drivers over one temporary folder (the shared cloud store);
// file operations run on a task queue as the synchronisation tasks would.
class CloudTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_store.isValid());
        CoreWiring::installLockDuringSignIn(); // as the program does: the lock delay checks rely on it
        for (const QString &kind : {SyncNames::Kind::gdrive, SyncNames::Kind::icloud, SyncNames::Kind::webdav})
            FolderCloudDriver::registerForKind(kind, m_store.path());
    }
    void TearDown() override {
        drainQueue();
        for (const QString &kind : {SyncNames::Kind::gdrive, SyncNames::Kind::dropbox, SyncNames::Kind::msgraph,
                                    SyncNames::Kind::icloud, SyncNames::Kind::webdav})
            CloudDriverRegistry::plug(kind, {});
    }

    // Ends any request a failed check left hanging and waits for the queue to go idle, so that no task
    // outlives the test's locals or keeps the program waiting.
    void drainQueue() {
        if (Clock::isManual())
            Clock::advance(SyncNames::defaultRequestTimeoutMs * 10);
        auto drained = std::make_shared<std::atomic<bool>>(false);
        m_queue.async([drained] { *drained = true; });
        EXPECT_TRUE(waitUntil([&] { return drained->load(); }));
    }
    // Declared after the locals a queued task uses, it drains the queue before they go.
    struct QueueDrain {
        CloudTest &m_test;
        ~QueueDrain() { m_test.drainQueue(); }
    };

    std::shared_ptr<Cloud> makeCloud(const QString &kind, qint64 state = Cloud::Authenticated,
                                     TestCloudOwner *given = nullptr) {
        TestCloudOwner *target = given ? given : &m_owner;
        target->config().setIntValue(state, QStringLiteral("cloud_state"));
        return CloudFactory::cloudForName(kind, target, false);
    }
    static FolderCloudDriver &folderDriver(Cloud &cloud) { return *dynamic_cast<FolderCloudDriver *>(cloud.driver()); }

    // Runs the work on the task queue while the main loop turns, as the bridge needs.
    template <class F> auto onQueue(F work) -> decltype(work()) {
        auto future = startOnQueue(std::move(work));
        EXPECT_TRUE(waitUntil([&] { return isReady(future); }));
        return future.get();
    }
    template <class F> auto startOnQueue(F work) -> std::future<decltype(work())> {
        auto promise = std::make_shared<std::promise<decltype(work())>>();
        auto future = promise->get_future();
        m_queue.async([promise, work = std::move(work)]() mutable { promise->set_value(work()); });
        return future;
    }
    template <class T> static bool isReady(const std::future<T> &future) {
        return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }

    QTemporaryDir m_store;
    TestCloudOwner m_owner{QStringLiteral("CloudTest")};
    DispatchQueue m_queue{QStringLiteral("DatabaseServiceCloudTest")};
};
