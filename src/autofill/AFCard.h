/*
 * Puts five optional texts on top of AFItem and overrides JSON writing, encryption and decryption
 * to cover them. The same members hold plain text or cipher text, depending on which transform ran
 * last, and the object does not record which.
 */
#pragma once

#include "autofill/AFItem.h"

// A payment card as it travels in the autofill protocol; every value of its own is secret.
class AFCard : public AFItem {
public:
    AFCard() = default;
    explicit AFCard(const Json &object);
    // AFItem's copy operations are protected, so items are copied as a whole type such as this
    // one, which a QList of cards needs.
    AFCard(const AFCard &) = default;
    AFCard &operator=(const AFCard &) = default;

    Json JSONObject() const override;
    void encryptWithKey(const QString &key, const QString &iv) override;
    void decryptWithKey(const QString &key, const QString &iv) override;

    const std::optional<QString> &name() const { return m_name; }
    void setName(const std::optional<QString> &name) { m_name = name; }
    const std::optional<QString> &number() const { return m_number; }
    void setNumber(const std::optional<QString> &number) { m_number = number; }
    const std::optional<QString> &expMonth() const { return m_expMonth; }
    void setExpMonth(const std::optional<QString> &month) { m_expMonth = month; }
    const std::optional<QString> &expYear() const { return m_expYear; }
    void setExpYear(const std::optional<QString> &year) { m_expYear = year; }
    const std::optional<QString> &csc() const { return m_csc; }
    void setCsc(const std::optional<QString> &csc) { m_csc = csc; }

    bool operator==(const AFCard &other) const;

private:
    std::optional<QString> m_name;
    std::optional<QString> m_number;
    // AFItemFactory writes the month without a leading zero, "8" and not "08".
    std::optional<QString> m_expMonth;
    std::optional<QString> m_expYear;
    std::optional<QString> m_csc;
};
