#pragma once

#include "autofill/AFExtra.h"
#include "autofill/AFItem.h"

#include <QList>
#include <QStringList>

// A web account as it travels in the autofill protocol. Login, passwords, one-time-password secret,
// websites and extras are secret; hasStar, cardId, copyToClipboard and theNewPassword travel in
// clear.
class AFAccount : public AFItem {
public:
    AFAccount() = default;
    explicit AFAccount(const Json &object);
    AFAccount(const AFAccount &) = default;
    AFAccount &operator=(const AFAccount &) = default;

    Json JSONObject() const override;
    void encryptWithKey(const QString &key, const QString &iv) override;
    // Websites that do not decrypt are left out of the list.
    void decryptWithKey(const QString &key, const QString &iv) override;

    // The current one-time code of the account's secret, or none when it holds no usable secret.
    std::optional<QString> passcode() const;

    const std::optional<QString> &login() const { return m_login; }
    void setLogin(const std::optional<QString> &login) { m_login = login; }
    const std::optional<QString> &password() const { return m_password; }
    void setPassword(const std::optional<QString> &password) { m_password = password; }
    const std::optional<QString> &theNewPassword() const { return m_theNewPassword; }
    void setTheNewPassword(const std::optional<QString> &password) { m_theNewPassword = password; }
    const std::optional<QString> &oldPassword() const { return m_oldPassword; }
    void setOldPassword(const std::optional<QString> &password) { m_oldPassword = password; }
    // The secret as stored in the card, not a code.
    const std::optional<QString> &oneTimePassword() const { return m_oneTimePassword; }
    void setOneTimePassword(const std::optional<QString> &secret) { m_oneTimePassword = secret; }
    bool isCopyToClipboard() const { return m_copyToClipboard; }
    void setCopyToClipboard(bool copy) { m_copyToClipboard = copy; }
    const std::optional<QStringList> &websites() const { return m_websites; }
    void setWebsites(const std::optional<QStringList> &websites) { m_websites = websites; }
    const std::optional<QList<AFExtra>> &extras() const { return m_extras; }
    void setExtras(const std::optional<QList<AFExtra>> &extras) { m_extras = extras; }

    bool operator==(const AFAccount &other) const;

    // Whether every word occurs in the title or the login (ignoring case and diacritics); true for
    // no words.
    bool satisfiesSearch(const QStringList &words) const;
    bool containsWord(const QString &word) const;

private:
    std::optional<QString> m_login;
    std::optional<QString> m_password;
    std::optional<QString> m_theNewPassword;
    std::optional<QString> m_oldPassword;
    std::optional<QString> m_oneTimePassword;
    bool m_copyToClipboard = false;
    std::optional<QStringList> m_websites;
    std::optional<QList<AFExtra>> m_extras;
};
