#pragma once

#include "platform/KeychainStore.h"
#include "platform/MemoryKeychainStore.h"
#include "platform/Paths.h"
#include "storage/DatabaseService.h"
#include "storage/DatabaseTask.h"
#include "storage/LocalModel.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <mutex>

// Collects the updates that reach it, in order, and notes whether they all came on the main thread.
class UpdateLog {
public:
    void record(const Update &update) {
        std::lock_guard lock(m_mutex);
        m_names << update.name;
        m_updates << update;
        m_offMain = m_offMain || QThread::currentThread() != qApp->thread();
    }
    QStringList names() const {
        std::lock_guard lock(m_mutex);
        return m_names;
    }
    QList<Update> updates() const {
        std::lock_guard lock(m_mutex);
        return m_updates;
    }
    bool allOnMainThread() const {
        std::lock_guard lock(m_mutex);
        return !m_offMain;
    }
    void clear() {
        std::lock_guard lock(m_mutex);
        m_names.clear();
        m_updates.clear();
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_names;
    QList<Update> m_updates;
    bool m_offMain = false;
};

// A private Documents folder and keychain, and a list of databases that tasks resolve names against.
class ModelChainTest : public testing::Test {
protected:
    void SetUp() override {
        Paths::setDocumentsDirectory(m_dir.path());
        KeychainStore::sharedSeam.plug(m_keychain);
        DatabaseTask::modelResolverSeam.plug([this](const QString &name) -> std::shared_ptr<LocalModel> {
            std::lock_guard lock(m_modelsMutex);
            return m_models.value(name);
        });
    }

    void TearDown() override {
        drain();
        DatabaseTask::modelResolverSeam.plug({});
        LocalModel::databaseManagerNotifierSeam.plug({});
        KeychainStore::sharedSeam.plug(nullptr);
    }

    template <class T> std::shared_ptr<T> addModel(const QString &name = QString()) {
        auto model = std::make_shared<T>(QStringLiteral("Kestrova%1.db").arg(name));
        std::lock_guard lock(m_modelsMutex);
        m_models.insert(name, model);
        return model;
    }

    void removeModel(const QString &name) {
        std::lock_guard lock(m_modelsMutex);
        m_models.remove(name);
    }

    // Registers a log for every update of the model.
    std::shared_ptr<UpdateLog> observe(ObservableModel &model) {
        auto log = std::make_shared<UpdateLog>();
        model.addObserver(log, &UpdateLog::record);
        return log;
    }

    // Waits until every posted task has run.
    static void drain() {
        ASSERT_TRUE(waitUntil([] { return !DatabaseService::instance().hasTasks(); }));
    }

    // Waits for the tasks and lets the updates they posted reach the main queue.
    static void settle() {
        drain();
        spinEventLoop(50);
    }

    // Waits until the log holds the names, then lets stragglers arrive and compares exactly.
    static void expectUpdates(const UpdateLog &log, const QStringList &names) {
        waitUntil([&] { return log.names().size() >= names.size(); });
        spinEventLoop(50);
        EXPECT_EQ(log.names(), names);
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
    std::mutex m_modelsMutex;
    QMap<QString, std::shared_ptr<LocalModel>> m_models;
};
