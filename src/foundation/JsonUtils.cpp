/*
 * Looks up members of a parsed JSON object and checks their type. The typed readers go through
 * objectOfType and then jsonObjectForKey, so a missing key, a null and a wrong type all end in the
 * same empty answer.
 */
#include "foundation/JsonUtils.h"

#include <nlohmann/json.hpp>

const JsonUtils::Json *JsonUtils::jsonObjectForKey(const Json &object, const std::string &key) {
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    // The pointer refers into the caller's object. An ordered_json keeps its members in a vector,
    // so adding a key can move them and invalidate it.
    return &*it;
}

const JsonUtils::Json *JsonUtils::objectOfType(const Json &object, Json::value_t type, const std::string &key) {
    const Json *value = jsonObjectForKey(object, key);
    if (!value)
        return nullptr;
    // Integers of either sign and floating-point numbers are all numbers.
    if (type == Json::value_t::number_float || type == Json::value_t::number_integer ||
        type == Json::value_t::number_unsigned)
        return value->is_number() ? value : nullptr;
    return value->type() == type ? value : nullptr;
}

std::optional<QString> JsonUtils::stringForKey(const Json &object, const std::string &key) {
    const Json *value = objectOfType(object, Json::value_t::string, key);
    if (!value)
        return std::nullopt;
    // get_ref throws on any other type, so the string check above must come first.
    return QString::fromStdString(value->get_ref<const std::string &>());
}

const JsonUtils::Json *JsonUtils::arrayForKey(const Json &object, const std::string &key) {
    return objectOfType(object, Json::value_t::array, key);
}

const JsonUtils::Json *JsonUtils::dictionaryForKey(const Json &object, const std::string &key) {
    return objectOfType(object, Json::value_t::object, key);
}

void JsonUtils::setJsonObject(Json &object, const std::optional<Json> &value, const std::string &key) {
    // A null target becomes an object here; an array or a scalar makes operator[] throw.
    object[key] = value ? *value : Json(nullptr);
}
