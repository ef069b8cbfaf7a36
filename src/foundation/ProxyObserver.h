#pragma once

#include "foundation/Update.h"

#include <QString>

class ObservableProxy;

// Forwards one update name (or every update, with an empty name) from a watched model to its proxy,
// on the thread on which the model posted. The proxy owns its forwarders and outlives them.
class ProxyObserver {
public:
    ProxyObserver(ObservableProxy *proxy, QString update);

    // Posts the forwarder's own update name with the model's object, synchronously on the proxy.
    void modelDidUpdate(const Update &update);

    const QString &update() const { return m_update; }

private:
    ObservableProxy *m_proxy;
    QString m_update;
};
