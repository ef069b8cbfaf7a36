/*
 * Holds one JSON reply behind a shared pointer to const data and looks fields up by name, testing
 * the type first, so a missing or mistyped field is an ordinary result for the caller.
 */
#include "extension/SEScriptResponse.h"

#include <nlohmann/json.hpp>

SEScriptResponse::SEScriptResponse() : m_dictionary(std::make_shared<const Json>(Json::object())) {}

SEScriptResponse::SEScriptResponse(Json dictionary)
    : m_dictionary(std::make_shared<const Json>(std::move(dictionary))) {}

bool SEScriptResponse::boolWithName(const char *name) const {
    if (!m_dictionary->is_object() || !m_dictionary->contains(name))
        return false;
    const Json &value = (*m_dictionary)[name];
    if (value.is_boolean())
        return value.get<bool>();
    // Numbers count as flags too: 1 and 0.5 read as true, 0 as false, while a string such as
    // "true" falls through to false.
    if (value.is_number())
        return value.get<double>() != 0;
    return false;
}

std::optional<QString> SEScriptResponse::stringWithName(const char *name) const {
    return AutofillJson::string(*m_dictionary, name);
}

std::optional<SEScriptResponse::Json> SEScriptResponse::arrayWithName(const char *name) const {
    if (!m_dictionary->is_object() || !m_dictionary->contains(name) || !(*m_dictionary)[name].is_array())
        return std::nullopt;
    return (*m_dictionary)[name];
}
