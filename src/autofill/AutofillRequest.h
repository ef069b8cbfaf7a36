#pragma once

#include "autofill/AFAccount.h"
#include "autofill/AutofillJson.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// One request of the autofill protocol: a JSON object with one optional property per key. The
// message never encrypts or decrypts: secret values are carried exactly as given (see
// AutofillCipher). Used by the application's server and by the browser-extension client.
class AutofillRequest {
public:
    using Json = AutofillJson::Json;

    AutofillRequest() = default;
    explicit AutofillRequest(const QString &type);
    // Keys that are missing, null or of another type than expected stay absent; a value that is not
    // an object gives a request with nothing set.
    static AutofillRequest fromJSONObject(const Json &object);
    // Unparseable bytes are logged (never their content) and give a request with nothing set.
    static AutofillRequest fromData(const QByteArray &data);

    // One entry per property that has a value, in the protocol's key order.
    Json JSONObject() const;
    // Compact UTF-8 JSON.
    QByteArray data() const;

    const std::optional<QString> &clientId() const { return m_clientId; }
    void setClientId(const std::optional<QString> &value) { m_clientId = value; }
    const std::optional<QString> &type() const { return m_type; }
    void setType(const std::optional<QString> &value) { m_type = value; }
    const std::optional<QString> &verifier() const { return m_verifier; }
    void setVerifier(const std::optional<QString> &value) { m_verifier = value; }
    const std::optional<QString> &nonce() const { return m_nonce; }
    void setNonce(const std::optional<QString> &value) { m_nonce = value; }
    const std::optional<QString> &key() const { return m_key; }
    void setKey(const std::optional<QString> &value) { m_key = value; }
    const std::optional<QString> &password() const { return m_password; }
    void setPassword(const std::optional<QString> &value) { m_password = value; }
    const std::optional<QString> &url() const { return m_url; }
    void setUrl(const std::optional<QString> &value) { m_url = value; }
    const std::optional<QString> &href() const { return m_href; }
    void setHref(const std::optional<QString> &value) { m_href = value; }
    const std::optional<AFAccount> &account() const { return m_account; }
    void setAccount(const std::optional<AFAccount> &value) { m_account = value; }
    const std::optional<QString> &token() const { return m_token; }
    void setToken(const std::optional<QString> &value) { m_token = value; }
    const std::optional<QString> &fastUnlock() const { return m_fastUnlock; }
    void setFastUnlock(const std::optional<QString> &value) { m_fastUnlock = value; }
    const std::optional<QString> &savePasswords() const { return m_savePasswords; }
    void setSavePasswords(const std::optional<QString> &value) { m_savePasswords = value; }
    const std::optional<QStringList> &hosts() const { return m_hosts; }
    void setHosts(const std::optional<QStringList> &value) { m_hosts = value; }

private:
    std::optional<QString> m_clientId;
    std::optional<QString> m_type;
    std::optional<QString> m_verifier;
    std::optional<QString> m_nonce;
    std::optional<QString> m_key;
    std::optional<QString> m_password;
    std::optional<QString> m_url;
    std::optional<QString> m_href;
    std::optional<AFAccount> m_account;
    std::optional<QString> m_token;
    std::optional<QString> m_fastUnlock;
    std::optional<QString> m_savePasswords;
    std::optional<QStringList> m_hosts;
};
