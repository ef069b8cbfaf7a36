#pragma once

#include "foundation/ObservableModel.h"

#include <QList>
#include <QMap>
#include <memory>
#include <mutex>

class ProxyObserver;

// An observable that re-publishes the updates of the models it currently watches, so that an
// observer can follow "the current database" or "all card models" while the models behind come and
// go. A subclass chooses what to forward by overriding observeModel(model) and calling
// observeModel(model, name) once per name, and says that the set of models changed by overriding
// notifyUpdate(). Subclasses that override observeModel should add
// `using ObservableProxy::observeModel;` to keep the two-argument form visible.
class ObservableProxy : public ObservableModel {
public:
    ObservableProxy();
    ~ObservableProxy() override;

    // Appends the model and subscribes to it unless it is already watched; then notifyUpdate() when
    // asked, even for a model that was already there.
    void addModel(const std::shared_ptr<ObservableModel> &model, bool notifyUpdate);
    void deleteModel(const std::shared_ptr<ObservableModel> &model, bool notifyUpdate);
    // Replaces every watched model by this one.
    void setModel(const std::shared_ptr<ObservableModel> &model, bool notifyUpdate);
    // Unsubscribes from every model and empties the list, without notifying.
    void reset();

    QList<std::shared_ptr<ObservableModel>> models() const;

protected:
    // Hook: subscribe to the names this proxy re-publishes. Runs while the model list is locked.
    virtual void observeModel(ObservableModel &model);
    // Hook: post the proxy's own update saying the set of models changed. Runs after the lock.
    virtual void notifyUpdate();

    // Subscribes the forwarder of this name (empty: every update) to the model.
    void observeModel(ObservableModel &model, const QString &update);
    void unobserveModel(ObservableModel &model);

private:
    mutable std::recursive_mutex m_modelsLock;
    QList<std::shared_ptr<ObservableModel>> m_models;
    QMap<QString, std::shared_ptr<ProxyObserver>> m_proxyObservers;
};
