#pragma once

#include <QString>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

// The kind of a JSON value, declared here so that this header needs only the forward declarations;
// the sources that read values include the full JSON header.
NLOHMANN_JSON_NAMESPACE_BEGIN
namespace detail {
enum class value_t : std::uint8_t;
}
NLOHMANN_JSON_NAMESPACE_END

// Reading parsed JSON objects without tripping over missing keys, nulls or unexpected types.
class JsonUtils {
public:
    using Json = nlohmann::ordered_json;

    // The value of the key; null when the key is absent, when the value is JSON null, or when the
    // object is not an object at all.
    static const Json *jsonObjectForKey(const Json &object, const std::string &key);
    // The value when it is of the wanted type, else null.
    static const Json *objectOfType(const Json &object, nlohmann::detail::value_t type, const std::string &key);
    static std::optional<QString> stringForKey(const Json &object, const std::string &key);
    static const Json *arrayForKey(const Json &object, const std::string &key);
    static const Json *dictionaryForKey(const Json &object, const std::string &key);

    // Stores the value, or JSON null when there is none, so the key is always written.
    static void setJsonObject(Json &object, const std::optional<Json> &value, const std::string &key);
};
