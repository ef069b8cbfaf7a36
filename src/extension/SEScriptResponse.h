#pragma once

#include "autofill/AutofillJson.h"

#include <QString>
#include <memory>
#include <optional>

// One reply of the page script. Reading is type-checked: a field of another type reads as false or
// as absent, so an odd page cannot steer the extension by sending the wrong kinds of values.
class SEScriptResponse {
public:
    using Json = AutofillJson::Json;

    SEScriptResponse();
    explicit SEScriptResponse(Json dictionary);

    // The whole reply, "messageId" included.
    const Json &dictionary() const { return *m_dictionary; }
    bool boolWithName(const char *name) const;
    std::optional<QString> stringWithName(const char *name) const;
    std::optional<Json> arrayWithName(const char *name) const;

private:
    // Never null. Shared by copies, never changed; behind a pointer so that this header needs only the
    // JSON forward declarations.
    std::shared_ptr<const Json> m_dictionary;
};
