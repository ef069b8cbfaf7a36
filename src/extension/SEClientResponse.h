#pragma once

#include "autofill/AutofillResponse.h"

#include <QString>
#include <optional>

// A reply of the application as the extension's callers see it: either one that passed the verifier
// check (no error) or only an error text, unsuccessful and without items.
class SEClientResponse : public AutofillResponse {
public:
    SEClientResponse() = default;
    explicit SEClientResponse(const AutofillResponse &response) : AutofillResponse(response) {}
    static SEClientResponse withError(const QString &error);

    const std::optional<QString> &error() const { return m_error; }
    bool hasError() const { return m_error.has_value(); }

private:
    std::optional<QString> m_error;
};
