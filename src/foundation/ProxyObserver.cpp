/*
 * Turns a model's update into a post on the proxy, carrying the same object.
 */
#include "foundation/ProxyObserver.h"

#include "foundation/ObservableProxy.h"

ProxyObserver::ProxyObserver(ObservableProxy *proxy, QString update) : m_proxy(proxy), m_update(std::move(update)) {}

void ProxyObserver::modelDidUpdate(const Update &update) {
    m_proxy->notifyUpdateSync(m_update, update.object);
}
