#pragma once

#include "autofill/AFAccount.h"
#include "autofill/AutofillJson.h"

#include <QString>
#include <optional>

// The account last shown or filled, and the host it belongs to, for the context menu's paste; and
// the context menu's last command. Main thread.
class SEData {
public:
    using Json = AutofillJson::Json;

    static SEData &instance();

    const std::optional<QString> &currentCommand() const { return m_currentCommand; }
    void setCurrentCommand(const std::optional<QString> &command) { m_currentCommand = command; }
    const std::optional<AFAccount> &currentAccount() const { return m_currentAccount; }
    const QString &url() const { return m_url; }

    void setCurrentAccount(const AFAccount &account, const QString &url);
    // The packed current account, with "command" when one is set, when it belongs to exactly this
    // host; none otherwise.
    std::optional<Json> currentAccountForUrl(const QString &url) const;

    // The account as the page script takes it: each of "login", "password", "newPassword",
    // "passcode" and "extras" only when the account has it.
    static Json packAccount(const AFAccount &account);
    // The extras as "name"/"value" objects; an empty array when there are none.
    static Json packExtras(const AFAccount &account);

private:
    std::optional<QString> m_currentCommand;
    std::optional<AFAccount> m_currentAccount;
    QString m_url;
};
