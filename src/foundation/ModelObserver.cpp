/*
 * Filters an update by name and delivers it to a weakly held target. The raw key serves only for
 * identity, so registrations can still be compared once the target is gone.
 */
#include "foundation/ModelObserver.h"

#include <QtGlobal>

ModelObserver::ModelObserver(std::weak_ptr<void> target, const void *targetKey, Handler handler, QString update)
    : m_target(std::move(target)), m_targetKey(targetKey), m_handler(std::move(handler)), m_update(std::move(update)) {
    // The members are tested because the handler parameter has already been moved from.
    if (!m_targetKey || !m_handler)
        qFatal("ObservableModel: an observer needs a live target that answers its selector");
}

void ModelObserver::notifyUpdate(const Update &update) const {
    if (!m_update.isEmpty() && m_update != update.name)
        return;
    // Locking once both tests for the target and keeps it alive through the call.
    std::shared_ptr<void> target = m_target.lock();
    if (!target)
        return;
    m_handler(target.get(), update);
}

bool ModelObserver::isEqual(const ModelObserver &other) const {
    return m_targetKey == other.m_targetKey && m_update == other.m_update;
}
