/*
 * Tests how updates travel from a model to its observers, directly and through a proxy that
 * observes models and posts their updates again. Registrations are kept per target and update name
 * and hold the target weakly; one without a name receives every update. A synchronous post calls
 * observers before it returns, on the posting thread, while an asynchronous one waits for the main
 * thread. Recorder objects note the calls and threads, and the tests compare those notes with what
 * was posted.
 */
#include "foundation/ObservableModel.h"
#include "foundation/ObservableProxy.h"
#include "platform/DispatchQueue.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace {

const QString A = QStringLiteral("a_update");
const QString B = QStringLiteral("b_update");

// Records what reached it, from whichever thread.
class Recorder {
public:
    void onF(const Update &update) { record(QStringLiteral("f:") + update.name); }
    void onG(const Update &update) { record(QStringLiteral("g:") + update.name); }
    void onAny(const Update &update) { record(QStringLiteral("any:") + update.name); }

    // Entry and thread are added under one lock, so they stay at the same index even when several
    // threads post.
    void record(const QString &entry) {
        std::lock_guard lock(m_mutex);
        m_calls << entry;
        m_threads << QThread::currentThread();
    }
    // Hands over the calls and clears them, so the next check sees only newer ones. The threads
    // are kept, so after a take the two lists no longer line up; tests that compare threads read
    // the fields directly.
    QStringList takeCalls() {
        std::lock_guard lock(m_mutex);
        QStringList taken = m_calls;
        m_calls.clear();
        return taken;
    }

    // Guards both lists inside the methods. Tests that read the lists directly do so after joining
    // the worker.
    std::mutex m_mutex;
    QStringList m_calls;
    QList<QThread *> m_threads;
};

TEST(ObservableModelTest, NewerOperationReplacesTheOneForTheSameTargetAndName) {
    ObservableModel model;
    auto target = std::make_shared<Recorder>();
    model.addObserver(target, &Recorder::onF, A);
    // Same target and same name, so this takes the place of onF; a second entry would give two
    // calls and a count of 2.
    model.addObserver(target, &Recorder::onG, A);
    model.notifyUpdateSync(A);
    EXPECT_EQ(target->takeCalls(), QStringList{QStringLiteral("g:a_update")});
    EXPECT_EQ(model.observerCount(), 1);
}

TEST(ObservableModelTest, NamedAndEveryUpdateRegistrationsBothFireOnTheName) {
    ObservableModel model;
    auto target = std::make_shared<Recorder>();
    model.addObserver(target, &Recorder::onF, A);
    // No name means every update. That is a different key from A, so the registration above stays.
    model.addObserver(target, &Recorder::onAny);

    model.notifyUpdateSync(A);
    QStringList calls = target->takeCalls();
    // Sorted because the order between these two registrations is not part of what is checked.
    calls.sort();
    EXPECT_EQ(calls, (QStringList{QStringLiteral("any:a_update"), QStringLiteral("f:a_update")}));

    model.notifyUpdateSync(B);
    EXPECT_EQ(target->takeCalls(), QStringList{QStringLiteral("any:b_update")});
}

TEST(ObservableModelTest, PostWithoutNameReachesOnlyEveryUpdateRegistrations) {
    ObservableModel model;
    auto named = std::make_shared<Recorder>();
    auto all = std::make_shared<Recorder>();
    model.addObserver(named, &Recorder::onF, A);
    model.addObserver(all, &Recorder::onAny);
    // A post with a null name fits no named registration, so only the one for every update hears
    // it, with an empty name.
    model.notifyUpdateSync(QString());
    EXPECT_TRUE(named->takeCalls().isEmpty());
    EXPECT_EQ(all->takeCalls(), QStringList{QStringLiteral("any:")});
}

TEST(ObservableModelTest, UpdateNamesListRegistersEachNameAndFiltersOthers) {
    ObservableModel model;
    auto target = std::make_shared<Recorder>();
    // The list acts like one registration per name: the two posts it names arrive in order and
    // "other_update" is filtered out.
    model.addObserver(target, &Recorder::onF, QStringList{A, B});
    model.notifyUpdateSync(A);
    model.notifyUpdateSync(QStringLiteral("other_update"));
    model.notifyUpdateSync(B);
    EXPECT_EQ(target->takeCalls(), (QStringList{QStringLiteral("f:a_update"), QStringLiteral("f:b_update")}));
}

TEST(ObservableModelTest, LambdaObserverReceivesTheTargetAndTheObject) {
    ObservableModel model;
    auto target = std::make_shared<Recorder>();
    int received = 0;
    // The observer gets its target as a parameter. Capturing the shared pointer instead would let
    // the registration keep the target alive.
    model.addObserver(
        target,
        [&received](Recorder &r, const Update &update) {
            r.record(update.name);
            // The typed object comes as a pointer and is tested before use.
            if (const int *value = update.objectAs<int>())
                received = *value;
        },
        A);
    model.notifyUpdateSync(A, 42);
    EXPECT_EQ(received, 42);
    EXPECT_EQ(target->takeCalls(), QStringList{A});
}

TEST(ObservableModelTest, TargetGoneIsSkippedAndDroppedByTheNextRemoval) {
    ObservableModel model;
    auto kept = std::make_shared<Recorder>();
    auto gone = std::make_shared<Recorder>();
    int goneCalls = 0;
    // The counter lives outside the recorder, because the recorder itself is destroyed before the
    // post.
    model.addObserver(
        gone, [&goneCalls](Recorder &, const Update &) { ++goneCalls; }, A);
    model.addObserver(kept, &Recorder::onF, A);
    ASSERT_EQ(model.observerCount(), 2);
    gone.reset(); // the registration alone must not keep it alive

    model.notifyUpdateSync(A);
    EXPECT_EQ(goneCalls, 0);
    EXPECT_EQ(kept->takeCalls(), QStringList{QStringLiteral("f:a_update")});
    // Posting skips a dead target but does not remove its entry, so the count is still 2.
    EXPECT_EQ(model.observerCount(), 2);

    // Removing an unrelated target also sweeps out the dead registration.
    auto other = std::make_shared<Recorder>();
    model.removeObserver(other);
    EXPECT_EQ(model.observerCount(), 1);
}

TEST(ObservableModelTest, RemoveObserverDropsEveryRegistrationOfTheTarget) {
    ObservableModel model;
    auto target = std::make_shared<Recorder>();
    model.addObserver(target, &Recorder::onF, A);
    // The target now has two entries, one for A and one for every update; a single removal must
    // take out both.
    model.addObserver(target, &Recorder::onAny);
    model.removeObserver(target);
    model.notifyUpdateSync(A);
    EXPECT_TRUE(target->takeCalls().isEmpty());
}

TEST(ObservableModelTest, ThrowingObserverStopsThatPostOnlyAndNeverReachesThePoster) {
    ObservableModel model;
    auto thrower = std::make_shared<Recorder>();
    auto after = std::make_shared<Recorder>();
    // Only the first call throws: the test compares 1, then 0, with zero, so the second post gets
    // through.
    int throwsLeft = 1;
    model.addObserver(
        thrower,
        [&throwsLeft](Recorder &r, const Update &update) {
            r.record(update.name);
            if (throwsLeft-- > 0)
                throw std::runtime_error("observer failed");
        },
        A);
    // Registered after the thrower, so it comes later in the delivery and is the one cut off.
    model.addObserver(after, &Recorder::onF, A);

    // The exception ends inside the model; the code that posts must not see it.
    EXPECT_NO_THROW(model.notifyUpdateSync(A));
    // The thrower records before it throws, so its call shows up although it failed.
    EXPECT_EQ(thrower->takeCalls().size(), 1);
    EXPECT_TRUE(after->takeCalls().isEmpty()); // skipped for this post

    model.notifyUpdateSync(A);
    EXPECT_EQ(thrower->takeCalls().size(), 1);
    EXPECT_EQ(after->takeCalls().size(), 1);
}

TEST(ObservableModelTest, ObserverMayChangeRegistrationsAndPostOnTheSameModel) {
    ObservableModel model;
    auto target = std::make_shared<Recorder>();
    // The observer captures its own target weakly; a shared pointer held in the registration would
    // keep the target alive through itself.
    model.addObserver(
        target,
        [&model, target = std::weak_ptr<Recorder>(target)](Recorder &r, const Update &) {
            r.record(QStringLiteral("first"));
            // Removes the registration whose observer is running. The closure still reads its
            // captures on the next line, so the model must keep it alive until the call returns.
            model.removeObserver(target.lock());
            model.addObserver(target.lock(), &Recorder::onG, B);
            // A post within a post: it must reach the new registration at once. A plain mutex held
            // by the model while it calls observers would deadlock here.
            model.notifyUpdateSync(B);
        },
        A);
    model.notifyUpdateSync(A);
    EXPECT_EQ(target->takeCalls(), (QStringList{QStringLiteral("first"), QStringLiteral("g:b_update")}));
}

TEST(ObservableModelTest, SyncPostRunsOnThePostingThreadAndAsyncPostOnTheMainThread) {
    ObservableModel model;
    auto target = std::make_shared<Recorder>();
    model.addObserver(target, &Recorder::onF, A);
    model.addObserver(target, &Recorder::onG, B);

    QThread *postingThread = nullptr;
    std::thread worker([&] {
        postingThread = QThread::currentThread();
        model.notifyUpdateSync(A);
        // Posted from the worker, yet due on the main thread, which is still blocked in join()
        // below.
        model.notifyUpdateAsync(B, QStringLiteral("object"));
    });
    worker.join();

    // With the worker gone, just the synchronous call may have arrived, since the main thread has
    // not yet had a chance to run the other.
    ASSERT_EQ(target->m_calls, QStringList{QStringLiteral("f:a_update")});
    // The worker has ended, so its thread pointer is only compared, not dereferenced.
    EXPECT_EQ(target->m_threads.at(0), postingThread);
    ASSERT_TRUE(waitUntil([&] { return target->m_calls.size() == 2; }));
    EXPECT_EQ(target->m_calls.at(1), QStringLiteral("g:b_update"));
    EXPECT_EQ(target->m_threads.at(1), QCoreApplication::instance()->thread());
}

TEST(ObservableModelTest, AsyncPostsArriveInPostingOrderAfterTheCurrentWork) {
    ObservableModel model;
    auto target = std::make_shared<Recorder>();
    model.addObserver(target, &Recorder::onAny);
    model.notifyUpdateAsync(A);
    model.notifyUpdateAsync(B);
    // Even when posted from the main thread, an asynchronous update is not delivered within the
    // call.
    EXPECT_TRUE(target->m_calls.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return target->m_calls.size() == 2; }));
    EXPECT_EQ(target->m_calls, (QStringList{QStringLiteral("any:a_update"), QStringLiteral("any:b_update")}));
}

TEST(ObservableModelTest, AsyncPostOfAModelGoneMeanwhileIsDropped) {
    auto target = std::make_shared<Recorder>();
    {
        // The model dies at the end of this block with its post still waiting, while the target
        // lives on, so only the loss of the model can stop the call.
        ObservableModel model;
        model.addObserver(target, &Recorder::onAny);
        model.notifyUpdateAsync(A);
    }
    // Gives the waiting post time to run; without it the list would be empty in any case.
    spinEventLoop(50);
    EXPECT_TRUE(target->m_calls.isEmpty());
}

// A proxy that re-publishes "model_update" and "simulated_update" and says "proxy_update" when its
// set of models changes.
class CardProxy : public ObservableProxy {
public:
    using ObservableProxy::observeModel;
    // Counts the change notices, so tests can tell a quiet change of the model set from an
    // announced one.
    int m_changes = 0;

protected:
    // Subscribes once per forwarded name, which gives two registrations on a model. The using line
    // above keeps the two-argument form visible, which this override would otherwise hide.
    void observeModel(ObservableModel &model) override {
        observeModel(model, QStringLiteral("model_update"));
        observeModel(model, QStringLiteral("simulated_update"));
    }
    void notifyUpdate() override {
        ++m_changes;
        notifyUpdateSync(QStringLiteral("proxy_update"));
    }
};

// Subscribes without a name, so it forwards whatever a model posts.
class EverythingProxy : public ObservableProxy {
public:
    using ObservableProxy::observeModel;

protected:
    void observeModel(ObservableModel &model) override { observeModel(model, QString()); }
};

TEST(ObservableProxyTest, RepublishesTheModelsUpdateWithItsObjectOnTheSameThread) {
    auto proxy = std::make_shared<CardProxy>();
    auto model = std::make_shared<ObservableModel>();
    // The second argument says whether the proxy announces the change to its set; false keeps it
    // quiet.
    proxy->addModel(model, false);
    auto target = std::make_shared<Recorder>();
    QString object;
    proxy->addObserver(
        target,
        [&object](Recorder &r, const Update &update) {
            r.record(update.name);
            // Dereferenced without a check, which holds because the name filter lets through only
            // "model_update", posted below with a string.
            object = *update.objectAs<QString>();
        },
        QStringLiteral("model_update"));

    QThread *postingThread = nullptr;
    std::thread worker([&] {
        postingThread = QThread::currentThread();
        model->notifyUpdateSync(QStringLiteral("model_update"), QStringLiteral("O"));
        // A name the proxy did not subscribe to, so it must stop there.
        model->notifyUpdateSync(QStringLiteral("not_forwarded"), QStringLiteral("X"));
    });
    worker.join();
    EXPECT_EQ(target->m_calls, QStringList{QStringLiteral("model_update")});
    EXPECT_EQ(object, QStringLiteral("O"));
    // value() gives null for a missing entry, so a failed check above does not lead to an index
    // out of range here.
    EXPECT_EQ(target->m_threads.value(0), postingThread);
}

TEST(ObservableProxyTest, AddingAModelTwiceSubscribesOnceButNotifiesEachTime) {
    auto proxy = std::make_shared<CardProxy>();
    auto model = std::make_shared<ObservableModel>();
    proxy->addModel(model, true);
    proxy->addModel(model, true);
    EXPECT_EQ(proxy->models().size(), 1);
    // The second add changes nothing in the set but is announced all the same.
    EXPECT_EQ(proxy->m_changes, 2);
    EXPECT_EQ(model->observerCount(), 2); // one per forwarded name

    auto target = std::make_shared<Recorder>();
    proxy->addObserver(target, &Recorder::onF, QStringLiteral("model_update"));
    model->notifyUpdateSync(QStringLiteral("model_update"));
    // A double subscription would deliver the update twice.
    EXPECT_EQ(target->takeCalls().size(), 1);
}

TEST(ObservableProxyTest, SetModelLeavesExactlyOneAndCutsOffTheReplacedModels) {
    auto proxy = std::make_shared<CardProxy>();
    auto first = std::make_shared<ObservableModel>();
    auto second = std::make_shared<ObservableModel>();
    auto third = std::make_shared<ObservableModel>();
    proxy->addModel(first, false);
    proxy->addModel(second, false);
    proxy->setModel(third, true);
    EXPECT_EQ(proxy->models(), QList<std::shared_ptr<ObservableModel>>{third});
    // Dropping two models and adding a third is announced as one change.
    EXPECT_EQ(proxy->m_changes, 1);

    auto target = std::make_shared<Recorder>();
    proxy->addObserver(target, &Recorder::onF, QStringLiteral("model_update"));
    first->notifyUpdateSync(QStringLiteral("model_update"));
    second->notifyUpdateSync(QStringLiteral("model_update"));
    EXPECT_TRUE(target->takeCalls().isEmpty());
    third->notifyUpdateSync(QStringLiteral("model_update"));
    EXPECT_EQ(target->takeCalls().size(), 1);
    // The replaced model no longer holds the proxy's registrations, so it is truly unsubscribed
    // and not merely ignored.
    EXPECT_EQ(first->observerCount(), 0);
}

TEST(ObservableProxyTest, DeleteModelAndResetUnsubscribe) {
    auto proxy = std::make_shared<CardProxy>();
    auto first = std::make_shared<ObservableModel>();
    auto second = std::make_shared<ObservableModel>();
    proxy->addModel(first, false);
    proxy->addModel(second, false);
    proxy->deleteModel(first, true);
    EXPECT_EQ(proxy->models(), QList<std::shared_ptr<ObservableModel>>{second});
    EXPECT_EQ(proxy->m_changes, 1);
    EXPECT_EQ(first->observerCount(), 0);

    proxy->reset();
    EXPECT_TRUE(proxy->models().isEmpty());
    EXPECT_EQ(second->observerCount(), 0);
    // Still 1 from deleteModel: reset() empties the set without announcing it.
    EXPECT_EQ(proxy->m_changes, 1);
}

TEST(ObservableProxyTest, EveryUpdateForwarderRepostsWithoutAName) {
    auto proxy = std::make_shared<EverythingProxy>();
    auto model = std::make_shared<ObservableModel>();
    proxy->addModel(model, false);
    auto all = std::make_shared<Recorder>();
    auto named = std::make_shared<Recorder>();
    proxy->addObserver(all, &Recorder::onAny);
    proxy->addObserver(named, &Recorder::onF, A);
    model->notifyUpdateSync(A);
    // The proxy posts again under the name it subscribed with. That was none, so the original name
    // is lost and an observer waiting for A on the proxy hears nothing.
    EXPECT_EQ(all->takeCalls(), QStringList{QStringLiteral("any:")});
    EXPECT_TRUE(named->takeCalls().isEmpty());
}

} // namespace
