/*
 * Converts a reply between its JSON form and members, along the same path as the request: bytes to
 * JSON to members, and back. Account and card lists are converted element by element by their own
 * classes. Since success, mode and count are plain values rather than optionals, a reader cannot
 * tell a missing one from false or 0.
 */
#include "autofill/AutofillResponse.h"

#include "autofill/AutofillConstants.h"

#include <nlohmann/json.hpp>

AutofillResponse::AutofillResponse(const QString &type) : m_type(type) {}

AutofillResponse AutofillResponse::fromJSONObject(const Json &object) {
    AutofillResponse response;
    response.m_type = AutofillJson::string(object, "type");
    response.m_nonce = AutofillJson::string(object, "nonce");
    response.m_verifier = AutofillJson::string(object, "verifier");
    response.m_success = AutofillJson::boolean(object, "success");
    response.m_url = AutofillJson::string(object, "url");
    if (const Json *accounts = JsonUtils::arrayForKey(object, "accounts")) {
        // Elements that are not objects are skipped, so the list may be shorter than the array. It
        // is assigned even when empty, which keeps "no accounts found" apart from "no accounts
        // key".
        QList<AFAccount> list;
        for (const Json &element : *accounts) {
            if (element.is_object())
                list.append(AFAccount(element));
        }
        response.m_accounts = list;
    }
    response.m_logins = AutofillJson::stringArray(object, "logins");
    response.m_token = AutofillJson::string(object, "token");
    // A fraction is cut off, and a number beyond the qint64 range reads as 0, just like a missing
    // key.
    response.m_mode = AutofillJson::integer(object, "mode", 0);
    response.m_count = AutofillJson::integer(object, "count", 0);
    // Cards follow the same rule as accounts: an array without any object still gives a present,
    // empty list.
    if (const Json *cards = JsonUtils::arrayForKey(object, "cards")) {
        QList<AFCard> list;
        for (const Json &element : *cards) {
            if (element.is_object())
                list.append(AFCard(element));
        }
        response.m_cards = list;
    }
    return response;
}

AutofillResponse AutofillResponse::fromData(const QByteArray &data) {
    return fromJSONObject(AutofillJson::parse(data, "Parse autofill response"));
}

AutofillResponse::Json AutofillResponse::JSONObject() const {
    Json object = Json::object();
    AutofillJson::putString(object, "type", m_type);
    AutofillJson::putString(object, "nonce", m_nonce);
    AutofillJson::putString(object, "verifier", m_verifier);
    AutofillJson::putString(object, "url", m_url);
    AutofillJson::putString(object, "token", m_token);
    // Written without a check, so even a default-constructed response states success as false and
    // both numbers as 0.
    object["success"] = m_success;
    object["mode"] = m_mode;
    object["count"] = m_count;
    // A present but empty list is written as [], so the distinction made when reading survives a
    // round trip.
    if (m_accounts) {
        Json array = Json::array();
        for (const AFAccount &account : *m_accounts)
            array.push_back(account.JSONObject());
        object["accounts"] = std::move(array);
    }
    if (m_cards) {
        Json array = Json::array();
        for (const AFCard &card : *m_cards)
            array.push_back(card.JSONObject());
        object["cards"] = std::move(array);
    }
    AutofillJson::putStringArray(object, "logins", m_logins);
    // Taken from the constant, not from a member: a response that was parsed and is written again
    // carries this program's protocol version, whatever the received one said.
    object["version"] = AutofillConstants::protocolVersion;
    return object;
}

QByteArray AutofillResponse::data() const {
    return AutofillJson::dump(JSONObject());
}
