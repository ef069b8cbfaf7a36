#include "foundation/PasswordStrengthModel.h"

#include <QThreadPool>

PasswordStrengthModel::PasswordStrengthModel() = default;

PasswordStrengthModel &PasswordStrengthModel::instance() {
    static PasswordStrengthModel *model = [] {
        auto *created = new PasswordStrengthModel;
        // Ready before the first rating is asked for, off the start-up path. The model is never
        // destroyed, so the warm-up may outlive main().
        QThreadPool::globalInstance()->start([created] { created->strengthEstimator(); });
        return created;
    }();
    return *model;
}

const PasswordStrengthEstimator &PasswordStrengthModel::strengthEstimator() {
    std::lock_guard lock(m_mutex);
    if (!m_estimator)
        m_estimator = std::make_unique<PasswordStrengthEstimator>();
    return *m_estimator;
}

std::optional<PasswordStrength> PasswordStrengthModel::strengthOfPassword(const QString &password) {
    if (password.isEmpty())
        return std::nullopt;
    return strengthEstimator().estimate(password);
}
