/*
 * Relays updates from a changing list of models through forwarders, one per update name and shared
 * by the models. Changing the list subscribes or unsubscribes under m_modelsLock, and notifyUpdate
 * runs after that scope ends. The lock is recursive because the list methods hold it while calling
 * observeModel and unobserveModel, which take it again.
 */
#include "foundation/ObservableProxy.h"

#include "foundation/FoundationNames.h"
#include "foundation/ProxyObserver.h"

ObservableProxy::ObservableProxy() = default;

// Forwarders hold a bare pointer to this proxy, so they are detached from the models before the
// members go.
ObservableProxy::~ObservableProxy() {
    reset();
}

void ObservableProxy::observeModel(ObservableModel &model) {
    Q_UNUSED(model);
}

void ObservableProxy::notifyUpdate() {}

void ObservableProxy::observeModel(ObservableModel &model, const QString &update) {
    std::lock_guard lock(m_modelsLock);
    // The empty name gets a key of its own in the map, while the forwarder and the subscription
    // keep the empty name.
    const QString key = update.isEmpty() ? FoundationUpdate::nilUpdate : update;
    std::shared_ptr<ProxyObserver> &forwarder = m_proxyObservers[key];
    if (!forwarder)
        forwarder = std::make_shared<ProxyObserver>(this, update);
    model.addObserver(forwarder, &ProxyObserver::modelDidUpdate, update);
}

void ObservableProxy::unobserveModel(ObservableModel &model) {
    std::lock_guard lock(m_modelsLock);
    for (const auto &forwarder : std::as_const(m_proxyObservers))
        model.removeObserver(forwarder);
}

void ObservableProxy::addModel(const std::shared_ptr<ObservableModel> &model, bool notify) {
    {
        std::lock_guard lock(m_modelsLock);
        if (model && !m_models.contains(model)) {
            m_models.append(model);
            observeModel(*model);
        }
    }
    if (notify)
        notifyUpdate();
}

void ObservableProxy::deleteModel(const std::shared_ptr<ObservableModel> &model, bool notify) {
    {
        std::lock_guard lock(m_modelsLock);
        if (model && m_models.contains(model)) {
            unobserveModel(*model);
            m_models.removeAll(model);
        }
    }
    if (notify)
        notifyUpdate();
}

// Old models are dropped first, so setting a model already watched subscribes it afresh. A null
// model leaves the list empty.
void ObservableProxy::setModel(const std::shared_ptr<ObservableModel> &model, bool notify) {
    {
        std::lock_guard lock(m_modelsLock);
        for (const auto &old : std::as_const(m_models))
            unobserveModel(*old);
        m_models.clear();
        if (model) {
            m_models.append(model);
            observeModel(*model);
        }
    }
    if (notify)
        notifyUpdate();
}

void ObservableProxy::reset() {
    std::lock_guard lock(m_modelsLock);
    for (const auto &model : std::as_const(m_models))
        unobserveModel(*model);
    m_models.clear();
}

QList<std::shared_ptr<ObservableModel>> ObservableProxy::models() const {
    std::lock_guard lock(m_modelsLock);
    // The caller gets a copy of the list and can walk it without the lock while models come and
    // go.
    return m_models;
}
