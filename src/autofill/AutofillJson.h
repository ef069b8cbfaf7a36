#pragma once

#include "foundation/JsonUtils.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

// Readers and writers of the autofill messages and items. A missing key, JSON null and a value of
// another type than expected all read as no value, so an odd client cannot make the reader throw.
class AutofillJson {
public:
    using Json = JsonUtils::Json;

    static std::optional<QString> string(const Json &object, const std::string &key);
    // The string elements of an array; elements of other types are skipped.
    static std::optional<QStringList> stringArray(const Json &object, const std::string &key);
    // A boolean, or a number read as non-zero; false otherwise.
    static bool boolean(const Json &object, const std::string &key);
    // The integer value of a number (fractions cut off); the fallback otherwise.
    static qint64 integer(const Json &object, const std::string &key, qint64 fallback);

    static void putString(Json &object, const std::string &key, const std::optional<QString> &value);
    static void putStringArray(Json &object, const std::string &key, const std::optional<QStringList> &value);
    static Json fromStrings(const QStringList &values);

    // Parses a message body; on failure logs "<place>: <reason>" with the error's kind and offset
    // only (a body may hold a key or a password) and gives JSON null.
    static Json parse(const QByteArray &data, const char *place);
    // Compact UTF-8 JSON text.
    static QByteArray dump(const Json &object);
};
