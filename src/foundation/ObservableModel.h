#pragma once

#include "foundation/ModelObserver.h"
#include "foundation/Update.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>

// Base of every model that can be observed. Observers register a target, an operation and the
// update name they want (empty for every update); the model posts a name, optionally with one
// object, on the calling thread or later on the main queue.
//
// Targets are held weakly: a registration never keeps its target alive and is skipped once the
// target is gone. The observer set is guarded by the model's own lock, held only to change or copy the
// set, never while an observer runs; a post therefore sees every add or remove made before it.
//
//     model->addObserver(window, &Window::modelDidUpdate, QStringLiteral("model_update"));
//     model->addObserver(window, [](Window &w, const Update &u) { ... });
//
// A lambda must not capture the target strongly, or the registration keeps it alive.
class ObservableModel {
public:
    ObservableModel();
    virtual ~ObservableModel();

    ObservableModel(const ObservableModel &) = delete;
    ObservableModel &operator=(const ObservableModel &) = delete;

    template <class T>
    void addObserver(const std::shared_ptr<T> &target, void (T::*selector)(const Update &),
                     const QString &update = QString()) {
        addObserver(target, handlerFor(selector), update);
    }
    template <class T>
    void addObserver(const std::shared_ptr<T> &target,
                     std::type_identity_t<std::function<void(T &, const Update &)>> handler,
                     const QString &update = QString()) {
        addObserver(std::weak_ptr<void>(target), targetKey(target.get()), wrap(std::move(handler)), update);
    }
    // One registration per name, in order.
    template <class T>
    void addObserver(const std::shared_ptr<T> &target, void (T::*selector)(const Update &),
                     const QStringList &updates) {
        addObserver(std::weak_ptr<void>(target), targetKey(target.get()), wrap(handlerFor(selector)), updates);
    }

    // Type-erased forms: the target, the identity by which removeObserver finds it, and a handler
    // that receives the locked target.
    void addObserver(std::weak_ptr<void> target, const void *targetKey, ModelObserver::Handler handler,
                     const QString &update);
    void addObserver(std::weak_ptr<void> target, const void *targetKey, ModelObserver::Handler handler,
                     const QStringList &updates);

    // Removes every registration of the target, and every registration whose target is gone.
    template <class T> void removeObserver(const std::shared_ptr<T> &target) {
        removeObserver(targetKey(target.get()));
    }
    template <class T> void removeObserver(const T *target) { removeObserver(targetKey(target)); }
    void removeObserver(const void *targetKey);

    // Runs the observers on the calling thread. An observer that throws stops this post: the
    // exception is logged and the remaining observers are not called for it.
    void notifyUpdateSync(const QString &update, std::any object = std::any());
    // Posts the update on the main queue; observers run on the main thread, in the order of posting.
    void notifyUpdateAsync(const QString &update, std::any object = std::any());

    // The number of registrations, those of gone targets included (diagnostics and tests).
    int observerCount() const;

    // Identity of a target: the address of the most derived object, so that a target registered
    // through one base class is found through another.
    template <class T> static const void *targetKey(const T *target) {
        if constexpr (std::is_polymorphic_v<T>)
            return target ? dynamic_cast<const void *>(target) : nullptr;
        else
            return target;
    }

private:
    template <class T> static std::function<void(T &, const Update &)> handlerFor(void (T::*selector)(const Update &)) {
        if (!selector)
            return {};
        return [selector](T &target, const Update &update) { (target.*selector)(update); };
    }
    template <class T> static ModelObserver::Handler wrap(std::function<void(T &, const Update &)> handler) {
        if (!handler)
            return {};
        return [handler = std::move(handler)](void *target, const Update &update) {
            handler(*static_cast<T *>(target), update);
        };
    }

    void doAddObserver(const std::weak_ptr<void> &target, const void *targetKey, const ModelObserver::Handler &handler,
                       const QString &update);

    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
    mutable std::mutex m_observersMutex;
    QList<std::shared_ptr<const ModelObserver>> m_observers;
};
