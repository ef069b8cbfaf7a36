#pragma once

#include "autofill/AutofillJson.h"

#include <QString>
#include <optional>

// One reply of the page script. Reading is type-checked: a field of another type reads as false or
// as absent, so an odd page cannot steer the extension by sending the wrong kinds of values.
class SEScriptResponse {
public:
    using Json = AutofillJson::Json;

    SEScriptResponse() : m_dictionary(Json::object()) {}
    explicit SEScriptResponse(Json dictionary) : m_dictionary(std::move(dictionary)) {}

    // The whole reply, "messageId" included.
    const Json &dictionary() const { return m_dictionary; }
    bool boolWithName(const char *name) const;
    std::optional<QString> stringWithName(const char *name) const;
    std::optional<Json> arrayWithName(const char *name) const;

private:
    Json m_dictionary;
};
