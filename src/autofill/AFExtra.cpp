/*
 * Reads and writes an extra field as a JSON object with the keys "name" and "value", and encrypts
 * or decrypts both texts in place.
 */
#include "autofill/AFExtra.h"

#include "autofill/AutofillCipher.h"

#include <nlohmann/json.hpp>

AFExtra::AFExtra(const Json &object)
    : m_name(AutofillJson::string(object, "name")), m_value(AutofillJson::string(object, "value")) {}

AFExtra::Json AFExtra::JSONObject() const {
    Json object = Json::object();
    AutofillJson::putString(object, "name", m_name);
    AutofillJson::putString(object, "value", m_value);
    return object;
}

void AFExtra::encryptWithKey(const QString &key, const QString &iv) {
    m_name = AutofillCipher::encryptString(m_name, key, iv);
    m_value = AutofillCipher::encryptString(m_value, key, iv);
}

// A text that cannot be decrypted becomes absent, while an absent or empty one stays unchanged.
void AFExtra::decryptWithKey(const QString &key, const QString &iv) {
    m_name = AutofillCipher::decryptString(m_name, key, iv);
    m_value = AutofillCipher::decryptString(m_value, key, iv);
}
