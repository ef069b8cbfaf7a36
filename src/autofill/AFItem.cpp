/*
 * Handles the part that autofill items share: title2, the star, the card id and the database name.
 * Subclasses call these methods first and then treat their own values the same way. The star and
 * the card id stay readable after encryption.
 */
#include "autofill/AFItem.h"

#include "autofill/AutofillCipher.h"

#include <limits>
#include <nlohmann/json.hpp>

AFItem::AFItem(const Json &object)
    : m_title2(AutofillJson::string(object, "title2")), m_hasStar(AutofillJson::boolean(object, "hasStar")),
      m_databaseName(AutofillJson::string(object, "databaseName")) {
    // Read as 64 bits so that the range can be checked before narrowing: 2147483648 becomes -1
    // instead of wrapping to a negative id.
    const qint64 id = AutofillJson::integer(object, "cardId", -1);
    // An id outside 32 bits names no card.
    m_cardId = (id < std::numeric_limits<qint32>::min() || id > std::numeric_limits<qint32>::max()) ? -1 : qint32(id);
}

AFItem::Json AFItem::JSONObject() const {
    Json object = Json::object();
    AutofillJson::putString(object, "title2", m_title2);
    object["hasStar"] = m_hasStar;
    object["cardId"] = m_cardId;
    AutofillJson::putString(object, "databaseName", m_databaseName);
    return object;
}

void AFItem::encryptWithKey(const QString &key, const QString &iv) {
    m_title2 = AutofillCipher::encryptString(m_title2, key, iv);
    if (m_databaseName && !m_databaseName->isEmpty())
        m_databaseName = AutofillCipher::encryptString(m_databaseName, key, iv);
}

void AFItem::decryptWithKey(const QString &key, const QString &iv) {
    m_title2 = AutofillCipher::decryptString(m_title2, key, iv);
    // A name that fails to decrypt becomes absent, not empty, so it is not mistaken for the main
    // database.
    if (m_databaseName && !m_databaseName->isEmpty())
        m_databaseName = AutofillCipher::decryptString(m_databaseName, key, iv);
    else
        m_databaseName = QString();
}

bool AFItem::baseEquals(const AFItem &other) const {
    // m_title counts here although JSONObject leaves it out, so an item with a local title differs
    // from its copy read back from JSON.
    return m_title == other.m_title && m_title2 == other.m_title2 && m_hasStar == other.m_hasStar &&
           m_cardId == other.m_cardId && m_databaseName == other.m_databaseName;
}
