#include "foundation/PasswordStrengthModel.h"

#include "platform/NeverDestroyed.h"

#include <QThreadPool>

PasswordStrengthModel::PasswordStrengthModel() = default;

PasswordStrengthModel &PasswordStrengthModel::instance() {
    static NeverDestroyed<PasswordStrengthModel> model([] { return PasswordStrengthModel(); });
    // Ready before the first rating is asked for, off the start-up path. The model is never
    // destroyed, so the warm-up may outlive main().
    [[maybe_unused]] static const bool warming = [] {
        QThreadPool::globalInstance()->start([] { model->strengthEstimator(); });
        return true;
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
