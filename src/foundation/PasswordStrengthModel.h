#pragma once

#include "foundation/PasswordStrength.h"
#include "foundation/PasswordStrengthEstimator.h"

#include <QString>
#include <memory>
#include <mutex>
#include <optional>

// The shared strength service. Rates passwords from any thread: the editor and indicators, and the
// database queues that score password fields while loading.
class PasswordStrengthModel {
public:
    // Created once; creating it warms the estimator up on a background thread.
    static PasswordStrengthModel &instance();

    // The rating, or none for an empty password.
    std::optional<PasswordStrength> strengthOfPassword(const QString &password);

    // Made under the model's lock on first use and kept for the life of the process.
    const PasswordStrengthEstimator &strengthEstimator();

private:
    PasswordStrengthModel();

    std::mutex m_mutex;
    std::unique_ptr<PasswordStrengthEstimator> m_estimator;
};
