#pragma once

#include "autofill/AutofillJson.h"

#include <QString>
#include <optional>

// Base of the items of the autofill protocol: names the card an item comes from (its id and its
// database) and carries its display title. Value type; the subclasses add their own keys after
// these.
class AFItem {
public:
    using Json = AutofillJson::Json;

    // cardId 0 and the main database.
    AFItem() = default;
    // cardId -1 when the object has none.
    explicit AFItem(const Json &object);
    virtual ~AFItem() = default;

    virtual Json JSONObject() const;
    // title2 always; databaseName only when not empty.
    virtual void encryptWithKey(const QString &key, const QString &iv);
    // As encryption; an absent or empty databaseName becomes the empty name.
    virtual void decryptWithKey(const QString &key, const QString &iv);

    // For local display only; never sent.
    const QString &title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    const std::optional<QString> &title2() const { return m_title2; }
    void setTitle2(const std::optional<QString> &title2) { m_title2 = title2; }
    bool hasStar() const { return m_hasStar; }
    void setHasStar(bool hasStar) { m_hasStar = hasStar; }
    qint32 cardId() const { return m_cardId; }
    void setCardId(qint32 cardId) { m_cardId = cardId; }
    // The empty name is the main database.
    const std::optional<QString> &databaseName() const { return m_databaseName; }
    void setDatabaseName(const std::optional<QString> &name) { m_databaseName = name; }

protected:
    AFItem(const AFItem &) = default;
    AFItem &operator=(const AFItem &) = default;
    bool baseEquals(const AFItem &other) const;

private:
    QString m_title;
    std::optional<QString> m_title2;
    bool m_hasStar = false;
    qint32 m_cardId = 0;
    std::optional<QString> m_databaseName = QString();
};
