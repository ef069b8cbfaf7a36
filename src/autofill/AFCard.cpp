/*
 * Extends what AFItem does for reading JSON, writing JSON, encrypting, decrypting and comparing to
 * the five values of a payment card. The AFItem part runs first in each case, so the title and the
 * database name go through the same step as the card's own values.
 */
#include "autofill/AFCard.h"

#include "autofill/AutofillCipher.h"

#include <nlohmann/json.hpp>

AFCard::AFCard(const Json &object)
    : AFItem(object), m_name(AutofillJson::string(object, "name")), m_number(AutofillJson::string(object, "number")),
      m_expMonth(AutofillJson::string(object, "expMonth")), m_expYear(AutofillJson::string(object, "expYear")),
      m_csc(AutofillJson::string(object, "csc")) {}

AFCard::Json AFCard::JSONObject() const {
    Json object = AFItem::JSONObject();
    AutofillJson::putString(object, "name", m_name);
    AutofillJson::putString(object, "number", m_number);
    AutofillJson::putString(object, "expMonth", m_expMonth);
    AutofillJson::putString(object, "expYear", m_expYear);
    AutofillJson::putString(object, "csc", m_csc);
    return object;
}

void AFCard::encryptWithKey(const QString &key, const QString &iv) {
    AFItem::encryptWithKey(key, iv);
    // The pointers let the loop replace the members in place. An absent or empty value stays as it
    // is, while a failed encryption leaves the member absent. A second call would encrypt the
    // cipher text again.
    for (std::optional<QString> *value : {&m_name, &m_number, &m_expMonth, &m_expYear, &m_csc})
        *value = AutofillCipher::encryptString(*value, key, iv);
}

void AFCard::decryptWithKey(const QString &key, const QString &iv) {
    AFItem::decryptWithKey(key, iv);
    for (std::optional<QString> *value : {&m_name, &m_number, &m_expMonth, &m_expYear, &m_csc})
        *value = AutofillCipher::decryptString(*value, key, iv);
}

bool AFCard::operator==(const AFCard &other) const {
    return baseEquals(other) && m_name == other.m_name && m_number == other.m_number &&
           m_expMonth == other.m_expMonth && m_expYear == other.m_expYear && m_csc == other.m_csc;
}
