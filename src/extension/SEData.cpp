/*
 * Holds one account with its host and the last context-menu command, and packs accounts into the
 * JSON that the page script takes.
 */
#include "extension/SEData.h"

#include "extension/ExtensionConstants.h"
#include "platform/NeverDestroyed.h"

#include <nlohmann/json.hpp>

SEData &SEData::instance() {
    static NeverDestroyed<SEData> data([] { return SEData(); });
    return *data;
}

void SEData::setCurrentAccount(const AFAccount &account, const QString &url) {
    m_currentAccount = account;
    m_url = url;
}

std::optional<SEData::Json> SEData::currentAccountForUrl(const QString &url) const {
    if (!m_currentAccount || m_url != url)
        return std::nullopt;
    Json packed = packAccount(*m_currentAccount);
    // The command is not cleared by packing; it goes into each later result until
    // setCurrentCommand replaces it.
    if (m_currentCommand)
        packed[PageMessage::command] = m_currentCommand->toStdString();
    return packed;
}

SEData::Json SEData::packExtras(const AFAccount &account) {
    Json extras = Json::array();
    for (const AFExtra &extra : account.extras().value_or(QList<AFExtra>())) {
        Json object = Json::object();
        AutofillJson::putString(object, PageMessage::name, extra.name());
        AutofillJson::putString(object, PageMessage::value, extra.value());
        extras.push_back(object);
    }
    return extras;
}

SEData::Json SEData::packAccount(const AFAccount &account) {
    Json packed = Json::object();
    AutofillJson::putString(packed, PageMessage::login, account.login());
    AutofillJson::putString(packed, PageMessage::password, account.password());
    AutofillJson::putString(packed, PageMessage::newPassword, account.theNewPassword());
    AutofillJson::putString(packed, PageMessage::passcode, account.passcode());
    // packExtras turns absent extras into an empty array, so this check is what leaves the key
    // out.
    if (account.extras())
        packed[PageMessage::extras] = packExtras(account);
    return packed;
}
