/*
 * Converts a web account to and from JSON, encrypts and decrypts its fields in place, and answers
 * questions about it such as its current one-time code or whether it matches a search. In the
 * conversions and the cipher methods AFItem handles its own part first. The same members hold
 * either clear text or ciphertext and nothing here records which, so the caller must keep track:
 * passcode() and satisfiesSearch() need a decrypted account.
 */
#include "autofill/AFAccount.h"

#include "autofill/AutofillCipher.h"
#include "foundation/StringUtils.h"

#include "tools/OneTimePasswordModel.h"
#include <algorithm>
#include <nlohmann/json.hpp>

AFAccount::AFAccount(const Json &object)
    : AFItem(object), m_login(AutofillJson::string(object, "login")),
      m_password(AutofillJson::string(object, "password")),
      m_theNewPassword(AutofillJson::string(object, "theNewPassword")),
      m_oldPassword(AutofillJson::string(object, "oldPassword")),
      m_oneTimePassword(AutofillJson::string(object, "oneTimePassword")),
      m_copyToClipboard(AutofillJson::boolean(object, "copyToClipboard")),
      m_websites(AutofillJson::stringArray(object, "websites")) {
    // Without an array under this key m_extras stays unset, while an empty array gives an empty
    // list. JSONObject() keeps that difference by writing the key only when the list is set.
    if (const Json *extras = JsonUtils::arrayForKey(object, "extras")) {
        QList<AFExtra> list;
        // Elements that are not objects are skipped: an array of an object, the number 5 and
        // another object gives two extras.
        for (const Json &element : *extras) {
            if (element.is_object())
                list.append(AFExtra(element));
        }
        m_extras = list;
    }
}

AFAccount::Json AFAccount::JSONObject() const {
    Json object = AFItem::JSONObject();
    AutofillJson::putString(object, "login", m_login);
    AutofillJson::putString(object, "password", m_password);
    AutofillJson::putString(object, "theNewPassword", m_theNewPassword);
    AutofillJson::putString(object, "oldPassword", m_oldPassword);
    AutofillJson::putString(object, "oneTimePassword", m_oneTimePassword);
    object["copyToClipboard"] = m_copyToClipboard;
    AutofillJson::putStringArray(object, "websites", m_websites);
    if (m_extras) {
        Json array = Json::array();
        for (const AFExtra &extra : *m_extras)
            array.push_back(extra.JSONObject());
        object["extras"] = std::move(array);
    }
    return object;
}

// Each value is replaced by its ciphertext, so a second call would encrypt the ciphertext again.
// Encrypt a copy if the clear account is still needed.
void AFAccount::encryptWithKey(const QString &key, const QString &iv) {
    AFItem::encryptWithKey(key, iv);
    m_login = AutofillCipher::encryptString(m_login, key, iv);
    m_password = AutofillCipher::encryptString(m_password, key, iv);
    m_oldPassword = AutofillCipher::encryptString(m_oldPassword, key, iv);
    m_oneTimePassword = AutofillCipher::encryptString(m_oneTimePassword, key, iv);
    if (m_websites) {
        // A website that cannot be encrypted is dropped rather than sent in clear.
        QStringList encrypted;
        for (const QString &website : *m_websites) {
            if (std::optional<QString> value = AutofillCipher::encryptString(website, key, iv))
                encrypted.append(*value);
        }
        // The list stays set even if every website was dropped: the result is then an empty list,
        // not an unset one.
        m_websites = encrypted;
    }
    if (m_extras) {
        for (AFExtra &extra : *m_extras)
            extra.encryptWithKey(key, iv);
    }
}

// Mirrors encryptWithKey() field by field and needs the same key and iv. A new secret field must
// be added to both methods, or one side would handle it as clear text and the other as ciphertext.
void AFAccount::decryptWithKey(const QString &key, const QString &iv) {
    AFItem::decryptWithKey(key, iv);
    // The result replaces the field even when it is nullopt, so the ciphertext of a field that
    // does not decrypt is not kept.
    m_login = AutofillCipher::decryptString(m_login, key, iv);
    m_password = AutofillCipher::decryptString(m_password, key, iv);
    m_oldPassword = AutofillCipher::decryptString(m_oldPassword, key, iv);
    m_oneTimePassword = AutofillCipher::decryptString(m_oneTimePassword, key, iv);
    if (m_websites) {
        QStringList decrypted;
        for (const QString &website : *m_websites) {
            if (std::optional<QString> value = AutofillCipher::decryptString(website, key, iv))
                decrypted.append(*value);
        }
        m_websites = decrypted;
    }
    if (m_extras) {
        for (AFExtra &extra : *m_extras)
            extra.decryptWithKey(key, iv);
    }
}

// The stored secret is parsed anew on every call. A missing secret and one that cannot be parsed
// both give nullopt, so the caller cannot tell them apart.
std::optional<QString> AFAccount::passcode() const {
    if (!m_oneTimePassword)
        return std::nullopt;
    const OneTimePasswordModel &model = OneTimePasswordModel::instance();
    std::optional<OneTimePasswordSecretKey> secretKey = model.secretKeyFromString(*m_oneTimePassword);
    if (!secretKey)
        return std::nullopt;
    return model.passcodeForSecretKey(*secretKey);
}

// An unset field equals only another unset one: an account without a login differs from one with
// an empty login. Values are compared as they are held, so ciphertext is not matched with its
// clear text.
bool AFAccount::operator==(const AFAccount &other) const {
    return baseEquals(other) && m_login == other.m_login && m_password == other.m_password &&
           m_theNewPassword == other.m_theNewPassword && m_oldPassword == other.m_oldPassword &&
           m_oneTimePassword == other.m_oneTimePassword && m_copyToClipboard == other.m_copyToClipboard &&
           m_websites == other.m_websites && m_extras == other.m_extras;
}

bool AFAccount::satisfiesSearch(const QStringList &words) const {
    // The words may match in different fields. With the title Mail and the login anna, the words
    // mail and ann are both found, the first in the title and the second in the login.
    return std::all_of(words.begin(), words.end(), [this](const QString &word) { return containsWord(word); });
}

bool AFAccount::containsWord(const QString &word) const {
    // An unset field contains no word, not even an empty one.
    const auto contains = [&word](const std::optional<QString> &field) {
        return field && StringUtils::easyContainsString(*field, word);
    };
    // Passwords, websites and extras are left out, so a search cannot find an account through
    // them.
    return contains(title2()) || contains(m_login);
}
