/*
 * Keeps a locked list of registrations and runs them when an update is posted. The public add
 * forms meet in the list form, which checks its arguments and hands the names one by one to
 * doAddObserver under the lock. A synchronous post copies the list under that lock and calls the
 * observers after releasing it, and an asynchronous post is the same call made later from the main
 * queue.
 */
#include "foundation/ObservableModel.h"

#include "platform/DispatchQueue.h"

#include <QDebug>
#include <exception>

ObservableModel::ObservableModel() = default;

ObservableModel::~ObservableModel() = default;

void ObservableModel::addObserver(std::weak_ptr<void> target, const void *targetKey, ModelObserver::Handler handler,
                                  const QString &update) {
    addObserver(std::move(target), targetKey, std::move(handler), QStringList{update});
}

// The lock is taken once for the whole list of names, so no post sees half of them registered. An
// empty list registers nothing.
void ObservableModel::addObserver(std::weak_ptr<void> target, const void *targetKey, ModelObserver::Handler handler,
                                  const QStringList &updates) {
    // Check now, on the caller's stack, rather than later on the queue where the culprit is lost.
    if (target.expired() || !targetKey || !handler)
        qFatal("ObservableModel: an observer needs a live target that answers its selector");
    std::lock_guard lock(m_observersMutex);
    for (const QString &update : updates)
        doAddObserver(target, targetKey, handler, update);
}

// The caller must hold m_observersMutex. An equal registration is removed before the new one is
// appended, so adding twice does not double the calls but moves the observer to the end of the
// order.
void ObservableModel::doAddObserver(const std::weak_ptr<void> &target, const void *targetKey,
                                    const ModelObserver::Handler &handler, const QString &update) {
    auto observer = std::make_shared<const ModelObserver>(target, targetKey, handler, update);
    m_observers.removeIf(
        [&](const std::shared_ptr<const ModelObserver> &existing) { return existing->isEqual(*observer); });
    m_observers.append(std::move(observer));
}

void ObservableModel::removeObserver(const void *targetKey) {
    std::lock_guard lock(m_observersMutex);
    m_observers.removeIf([targetKey](const std::shared_ptr<const ModelObserver> &observer) {
        return observer->isTarget(targetKey) || observer->isTargetGone();
    });
}

int ObservableModel::observerCount() const {
    std::lock_guard lock(m_observersMutex);
    return int(m_observers.size());
}

void ObservableModel::notifyUpdateSync(const QString &update, std::any object) {
    // The mutex is not recursive, so observers that add or remove registrations would deadlock if
    // it were still held here. The price is that an observer removed during a post can still be in
    // the copy.
    QList<std::shared_ptr<const ModelObserver>> snapshot;
    {
        std::lock_guard lock(m_observersMutex);
        snapshot = m_observers;
    }
    const Update posted{update, std::move(object)};
    try {
        for (const auto &observer : std::as_const(snapshot))
            observer->notifyUpdate(posted);
    } catch (const std::exception &exception) {
        qWarning().noquote() << QStringLiteral("%1: %2").arg(QStringLiteral("Notify update"),
                                                             QString::fromUtf8(exception.what()));
    } catch (...) {
        qWarning().noquote() << QStringLiteral("%1: %2").arg(QStringLiteral("Notify update"),
                                                             QStringLiteral("unknown exception"));
    }
}

void ObservableModel::notifyUpdateAsync(const QString &update, std::any object) {
    // A model that is gone by the time the main queue gets there has nobody left to tell.
    std::weak_ptr<int> alive = m_lifetime;
    // Holding the lifetime token weakly lets a queued post outlast the model without keeping it
    // alive. The lambda is mutable so that the object can be moved on.
    DispatchQueue::main().async([this, alive, update, object = std::move(object)]() mutable {
        if (alive.lock())
            notifyUpdateSync(update, std::move(object));
    });
}
