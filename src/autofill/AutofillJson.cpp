/*
 * Turns JSON values into Qt types and back for the message classes. The readers look a key up
 * through JsonUtils and check the value's type before converting it, so unexpected input ends as
 * an empty optional, false or the caller's fallback. The writers leave out keys without a value,
 * and parse and dump convert between whole values and bytes.
 */
#include "autofill/AutofillJson.h"

#include <QDebug>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

std::optional<QString> AutofillJson::string(const Json &object, const std::string &key) {
    return JsonUtils::stringForKey(object, key);
}

std::optional<QStringList> AutofillJson::stringArray(const Json &object, const std::string &key) {
    const Json *array = JsonUtils::arrayForKey(object, key);
    if (!array)
        return std::nullopt;
    // From here the result has a value even if no element is a string: [1, 2] gives an empty list,
    // while a missing key gives no list.
    QStringList result;
    for (const Json &element : *array) {
        if (element.is_string())
            result.append(QString::fromStdString(element.get_ref<const std::string &>()));
    }
    return result;
}

bool AutofillJson::boolean(const Json &object, const std::string &key) {
    const Json *value = JsonUtils::jsonObjectForKey(object, key);
    if (!value)
        return false;
    if (value->is_boolean())
        return value->get<bool>();
    // Fractions are compared as doubles, since a cast to an integer would turn 0.5 into 0 and so
    // into false.
    if (value->is_number_float())
        return value->get<double>() != 0.0;
    if (value->is_number())
        return value->get<qint64>() != 0;
    return false;
}

qint64 AutofillJson::integer(const Json &object, const std::string &key, qint64 fallback) {
    const Json *value = JsonUtils::jsonObjectForKey(object, key);
    if (!value)
        return fallback;
    // This test must come before is_number_integer, which also accepts unsigned values.
    // 9223372036854775808 is one above the qint64 maximum and gives the fallback instead of
    // wrapping to a negative number.
    if (value->is_number_unsigned()) {
        const quint64 u = value->get<quint64>();
        return u > quint64(std::numeric_limits<qint64>::max()) ? fallback : qint64(u);
    }
    if (value->is_number_integer())
        return value->get<qint64>();
    if (value->is_number_float()) {
        // Casting NaN, an infinity or an out-of-range double to an integer is undefined, so these
        // give the fallback. The bound lies just inside the qint64 limit of about 9.223e18. In
        // range, 2.9 becomes 2 and -2.9 becomes -2.
        const double d = value->get<double>();
        if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18)
            return fallback;
        return qint64(d);
    }
    if (value->is_boolean())
        return value->get<bool>() ? 1 : 0;
    return fallback;
}

void AutofillJson::putString(Json &object, const std::string &key, const std::optional<QString> &value) {
    if (value)
        object[key] = value->toStdString();
}

void AutofillJson::putStringArray(Json &object, const std::string &key, const std::optional<QStringList> &value) {
    if (value)
        object[key] = fromStrings(*value);
}

AutofillJson::Json AutofillJson::fromStrings(const QStringList &values) {
    Json array = Json::array();
    for (const QString &value : values)
        array.push_back(value.toStdString());
    return array;
}

AutofillJson::Json AutofillJson::parse(const QByteArray &data, const char *place) {
    try {
        // parse_error derives from Json::exception, so its handler has to stand first to log the
        // byte offset.
        return Json::parse(data.constBegin(), data.constEnd());
    } catch (const Json::parse_error &error) {
        qWarning("%s: JSON parse error %d at byte %zu", place, error.id, error.byte);
    } catch (const Json::exception &error) {
        qWarning("%s: JSON error %d", place, error.id);
    }
    return Json();
}

QByteArray AutofillJson::dump(const Json &object) {
    // The replace handler writes U+FFFD for invalid UTF-8, where the default handler would throw.
    // An indent of -1 keeps the text on one line.
    const std::string text = object.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}
