#pragma once

#include "autofill/AutofillJson.h"

#include <QString>
#include <optional>

// One extra field of a web account as it travels in the autofill protocol; both values are secret.
class AFExtra {
public:
    using Json = AutofillJson::Json;

    AFExtra() = default;
    explicit AFExtra(const Json &object);

    Json JSONObject() const;
    void encryptWithKey(const QString &key, const QString &iv);
    void decryptWithKey(const QString &key, const QString &iv);

    const std::optional<QString> &name() const { return m_name; }
    void setName(const std::optional<QString> &name) { m_name = name; }
    const std::optional<QString> &value() const { return m_value; }
    void setValue(const std::optional<QString> &value) { m_value = value; }

    bool operator==(const AFExtra &) const = default;

private:
    std::optional<QString> m_name;
    std::optional<QString> m_value;
};
