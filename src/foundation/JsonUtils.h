#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// Reading parsed JSON objects without tripping over missing keys, nulls or unexpected types.
class JsonUtils {
public:
    using Json = nlohmann::ordered_json;

    // The value of the key; null when the key is absent, when the value is JSON null, or when the
    // object is not an object at all.
    static const Json *jsonObjectForKey(const Json &object, const std::string &key);
    // The value when it is of the wanted type, else null.
    static const Json *objectOfType(const Json &object, Json::value_t type, const std::string &key);
    static std::optional<QString> stringForKey(const Json &object, const std::string &key);
    static const Json *arrayForKey(const Json &object, const std::string &key);
    static const Json *dictionaryForKey(const Json &object, const std::string &key);

    // Stores the value, or JSON null when there is none, so the key is always written.
    static void setJsonObject(Json &object, const std::optional<Json> &value, const std::string &key);
};
