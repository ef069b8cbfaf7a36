#pragma once

#include "autofill/AFAccount.h"
#include "autofill/AFCard.h"
#include "autofill/AutofillJson.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One reply of the autofill protocol. "success", "mode", "count" and the protocol version are
// always written; everything else only when set. Like the request, it carries secret values exactly
// as given. Used by the application's server and by the browser-extension client.
class AutofillResponse {
public:
    using Json = AutofillJson::Json;

    AutofillResponse() = default;
    explicit AutofillResponse(const QString &type);
    // Missing keys read as absent, "success" as false, "mode" and "count" as 0; "version" is ignored.
    static AutofillResponse fromJSONObject(const Json &object);
    // Unparseable bytes are logged (never their content) and give an empty, unsuccessful response.
    static AutofillResponse fromData(const QByteArray &data);

    Json JSONObject() const;
    QByteArray data() const;

    const std::optional<QString> &type() const { return m_type; }
    void setType(const std::optional<QString> &value) { m_type = value; }
    const std::optional<QString> &nonce() const { return m_nonce; }
    void setNonce(const std::optional<QString> &value) { m_nonce = value; }
    const std::optional<QString> &verifier() const { return m_verifier; }
    void setVerifier(const std::optional<QString> &value) { m_verifier = value; }
    bool isSuccess() const { return m_success; }
    void setSuccess(bool value) { m_success = value; }
    const std::optional<QString> &url() const { return m_url; }
    void setUrl(const std::optional<QString> &value) { m_url = value; }
    const std::optional<QList<AFAccount>> &accounts() const { return m_accounts; }
    void setAccounts(const std::optional<QList<AFAccount>> &value) { m_accounts = value; }
    const std::optional<QStringList> &logins() const { return m_logins; }
    void setLogins(const std::optional<QStringList> &value) { m_logins = value; }
    const std::optional<QString> &token() const { return m_token; }
    void setToken(const std::optional<QString> &value) { m_token = value; }
    qint64 mode() const { return m_mode; }
    void setMode(qint64 value) { m_mode = value; }
    qint64 count() const { return m_count; }
    void setCount(qint64 value) { m_count = value; }
    const std::optional<QList<AFCard>> &cards() const { return m_cards; }
    void setCards(const std::optional<QList<AFCard>> &value) { m_cards = value; }

private:
    std::optional<QString> m_type;
    std::optional<QString> m_nonce;
    std::optional<QString> m_verifier;
    bool m_success = false;
    std::optional<QString> m_url;
    std::optional<QList<AFAccount>> m_accounts;
    std::optional<QStringList> m_logins;
    std::optional<QString> m_token;
    qint64 m_mode = 0;
    qint64 m_count = 0;
    std::optional<QList<AFCard>> m_cards;
};
