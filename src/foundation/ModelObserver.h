#pragma once

#include "foundation/Update.h"

#include <QString>
#include <functional>
#include <memory>

// One registration of an observable: a weakly held target, the operation to call on it and the
// update name it wants (empty for every update). Registrations are immutable once made, so the
// notifying thread can read one while the observable's queue changes the set.
class ModelObserver {
public:
    // Called with the target, kept alive for the duration of the call.
    using Handler = std::function<void(void *target, const Update &update)>;

    // A registration needs a target and an operation; anything else is a programming error and
    // stops the program.
    ModelObserver(std::weak_ptr<void> target, const void *targetKey, Handler handler, QString update);

    // Calls the target's operation unless the registration names another update (a posted update
    // without a name never equals a named one) or the target is gone.
    void notifyUpdate(const Update &update) const;

    // Same target object and same update name (two missing names count as the same).
    bool isEqual(const ModelObserver &other) const;

    bool isTarget(const void *targetKey) const { return m_targetKey == targetKey; }
    bool isTargetGone() const { return m_target.expired(); }
    const QString &update() const { return m_update; }

private:
    std::weak_ptr<void> m_target;
    const void *m_targetKey;
    Handler m_handler;
    QString m_update;
};
