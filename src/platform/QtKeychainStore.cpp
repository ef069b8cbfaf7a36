/*
 * Turns asynchronous keychain jobs into blocking calls that return a Result. The read, write and
 * remove methods each hand run() two lambdas: one builds the job, the other copies out what a
 * successful job brought back. run() starts the job on the main thread, waits in the way the
 * calling thread permits, and reads the answer from an Outcome that caller and job share. A job
 * that answers too late is left to finish by itself.
 */
#include "platform/QtKeychainStore.h"

#include "platform/DispatchQueue.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <condition_variable>
#include <mutex>
#include <qt6keychain/keychain.h>

namespace {

// Shared between the waiting caller and the job, which may outlive a caller that timed out.
struct Outcome {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    KeychainStore::Result result;
    // Main thread only: the local loop a main-thread caller turns while it waits.
    QPointer<QEventLoop> loop;
};

KeychainStore::Result timedOut() {
    return {KeychainStore::Status::Failed, QStringLiteral("The keychain did not answer in time."), {}};
}

} // namespace

QtKeychainStore::QtKeychainStore(int timeoutMs) : m_timeoutMs(timeoutMs) {}

KeychainStore::Result QtKeychainStore::run(const MakeJob &makeJob, const Collect &collect) {
    if (!QCoreApplication::instance())
        return {Status::Failed, QStringLiteral("No application event loop for the keychain."), {}};

    // Captured by value in the job's slot, so an answer that arrives after the caller gave up
    // still lands in live memory.
    auto outcome = std::make_shared<Outcome>();
    // Runs on the main thread: creates the job and records its answer when it finishes.
    auto start = [outcome, makeJob, collect] {
        QKeychain::Job *job = makeJob();
        // The job deletes itself after finished, so collect has to copy the data out inside the
        // slot.
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        QObject::connect(job, &QKeychain::Job::finished, job, [outcome, collect](QKeychain::Job *finished) {
            Result result;
            switch (finished->error()) {
            case QKeychain::NoError:
                result.status = Status::Success;
                break;
            case QKeychain::EntryNotFound:
                result.status = Status::NotFound;
                break;
            default:
                result.status = Status::Failed;
                break;
            }
            if (result.status != Status::Success)
                result.message = finished->errorString();
            else
                collect(finished, result);
            {
                std::lock_guard lock(outcome->mutex);
                outcome->result = std::move(result);
                outcome->finished = true;
            }
            outcome->done.notify_all();
            // Null for callers on other threads, which the condition variable wakes instead, and
            // once a main-thread caller has returned.
            if (outcome->loop)
                outcome->loop->quit();
        });
        job->start();
    };

    if (DispatchQueue::isMainThread()) {
        // Waiting on the main thread would block the very loop the job reports through.
        QEventLoop loop;
        outcome->loop = &loop;
        // Tied to the loop, so the timer is dropped with it when the job answers first.
        QTimer::singleShot(m_timeoutMs, &loop, &QEventLoop::quit);
        start();
        bool finished = false;
        {
            std::lock_guard lock(outcome->mutex);
            finished = outcome->finished;
        }
        // A job may finish inside start(); its quit() would then come before exec() and be lost,
        // and the loop would turn until the timer fires.
        if (!finished)
            loop.exec();
    } else {
        DispatchQueue::main().async(start);
    }

    std::unique_lock lock(outcome->mutex);
    // On the main thread the waiting is already over, so a zero wait just tests finished. With the
    // default of 120000 another thread waits up to two minutes, counting the time the job spends
    // queued before it starts.
    if (!outcome->done.wait_for(lock, std::chrono::milliseconds(DispatchQueue::isMainThread() ? 0 : m_timeoutMs),
                                [&] { return outcome->finished; }))
        return timedOut();
    return outcome->result;
}

KeychainStore::Result QtKeychainStore::read(const QString &service, const QString &account) {
    return run(
        [service, account] {
            auto *job = new QKeychain::ReadPasswordJob(service);
            job->setKey(account);
            return static_cast<QKeychain::Job *>(job);
        },
        [](QKeychain::Job *job, Result &result) {
            result.data = static_cast<QKeychain::ReadPasswordJob *>(job)->binaryData();
        });
}

KeychainStore::Result QtKeychainStore::write(const QString &service, const QString &account, const QByteArray &data) {
    return run(
        [service, account, data] {
            auto *job = new QKeychain::WritePasswordJob(service);
            job->setKey(account);
            job->setBinaryData(data);
            return static_cast<QKeychain::Job *>(job);
        },
        [](QKeychain::Job *, Result &) {});
}

KeychainStore::Result QtKeychainStore::remove(const QString &service, const QString &account) {
    return run(
        [service, account] {
            auto *job = new QKeychain::DeletePasswordJob(service);
            job->setKey(account);
            return static_cast<QKeychain::Job *>(job);
        },
        [](QKeychain::Job *, Result &) {});
}
