/*
 * Converts a request between its JSON form and optional members. Incoming bytes go through
 * fromData and fromJSONObject, outgoing ones through JSONObject and data. The two directions spell
 * out the same keys separately, so a new property must be added to both, or it is silently lost
 * one way.
 */
#include "autofill/AutofillRequest.h"

#include <nlohmann/json.hpp>

// Sets the type alone; the sender fills in the other properties through the setters before calling
// data.
AutofillRequest::AutofillRequest(const QString &type) : m_type(type) {}

AutofillRequest AutofillRequest::fromJSONObject(const Json &object) {
    AutofillRequest request;
    request.m_clientId = AutofillJson::string(object, "clientId");
    request.m_type = AutofillJson::string(object, "type");
    request.m_verifier = AutofillJson::string(object, "verifier");
    request.m_nonce = AutofillJson::string(object, "nonce");
    request.m_key = AutofillJson::string(object, "key");
    request.m_password = AutofillJson::string(object, "password");
    request.m_url = AutofillJson::string(object, "url");
    request.m_href = AutofillJson::string(object, "href");
    // The account is built only from a JSON object. With any other value the member stays empty,
    // which differs from an account that is present but has no fields set.
    if (const Json *account = JsonUtils::dictionaryForKey(object, "account"))
        request.m_account = AFAccount(*account);
    request.m_token = AutofillJson::string(object, "token");
    request.m_fastUnlock = AutofillJson::string(object, "fastUnlock");
    request.m_savePasswords = AutofillJson::string(object, "savePasswords");
    request.m_hosts = AutofillJson::stringArray(object, "hosts");
    return request;
}

AutofillRequest AutofillRequest::fromData(const QByteArray &data) {
    // A failed parse yields JSON null, which passes through the same readers as a real message, so
    // callers get a request without a type rather than an error.
    return fromJSONObject(AutofillJson::parse(data, "Parse autofill request"));
}

AutofillRequest::Json AutofillRequest::JSONObject() const {
    Json object = Json::object();
    AutofillJson::putString(object, "clientId", m_clientId);
    AutofillJson::putString(object, "type", m_type);
    AutofillJson::putString(object, "verifier", m_verifier);
    AutofillJson::putString(object, "nonce", m_nonce);
    AutofillJson::putString(object, "key", m_key);
    AutofillJson::putString(object, "password", m_password);
    AutofillJson::putString(object, "url", m_url);
    AutofillJson::putString(object, "href", m_href);
    // A nested object has no put helper, so its presence is checked here; otherwise an absent
    // account would be dereferenced.
    if (m_account)
        object["account"] = m_account->JSONObject();
    AutofillJson::putString(object, "token", m_token);
    AutofillJson::putString(object, "fastUnlock", m_fastUnlock);
    AutofillJson::putString(object, "savePasswords", m_savePasswords);
    // An absent list writes no key, while an empty one is written as [].
    AutofillJson::putStringArray(object, "hosts", m_hosts);
    return object;
}

QByteArray AutofillRequest::data() const {
    return AutofillJson::dump(JSONObject());
}
