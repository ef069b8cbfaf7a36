#pragma once

#include "foundation/XCache.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// A view of one "field" child of a card: its value (the text), "name", "type", "autofill" token,
// value "history" and the cached "score" with the "hash" of the value that was scored. The element
// never changes; fields are read from several threads.
class XField {
public:
    static constexpr QStringView elementName = u"field";
    static constexpr QStringView nameAttribute = u"name";
    static constexpr QStringView typeAttribute = u"type";
    static constexpr QStringView autofillAttribute = u"autofill";
    static constexpr QStringView historyAttribute = u"history";
    static constexpr QStringView scoreAttribute = u"score";
    static constexpr QStringView hashAttribute = u"hash";
    static inline const QString defaultType = QStringLiteral("text");
    // The score of a field that was never scored.
    static constexpr qint64 noScore = -1;

    explicit XField(XElementPtr element);
    XField(const XField &) = delete;
    XField &operator=(const XField &) = delete;

    const XElementPtr &element() const { return m_cache.element(); }
    const XCache &cache() const { return m_cache; }

    QString name() const;
    // "text" when absent or empty.
    QString type() const;
    QString value() const;
    bool hasValue() const;
    QString autofill() const;

    // "history" read from the element, nothing when absent or empty.
    std::optional<QString> historyJson() const;
    // Earlier values, newest first, without empty ones. Memoised.
    QStringList history() const;
    bool hasHistory() const { return !history().isEmpty(); }

    bool isPassword() const { return isType("password"); }
    bool isOneTimePassword() const { return isType("one_time_password"); }
    bool isPin() const { return isType("pin"); }
    bool isSecret() const { return isType("secret"); }
    bool isLogin() const { return isType("login"); }
    bool isEmail() const { return isType("email"); }
    bool isNumber() const { return isType("number"); }
    bool isDate() const { return isType("date"); }
    bool isApplication() const { return isType("application"); }
    // Type "expiry", or a "date" whose name reads as an expiry date.
    bool isExpiry() const;
    // Masked on screen: password, PIN or secret.
    bool isHidden() const { return isPassword() || isPin() || isSecret(); }
    // Reads the "search_passwords" setting; the overload takes it from a caller that walks many fields.
    bool isSearchable() const;
    bool isSearchable(bool searchPasswords) const;

    // "score", -1 when absent.
    qint64 score() const;
    bool needsScoring() const;
    // The strength class of a password, the expiry instant (or -2) of an expiry field, else -1.
    qint64 calcScore() const;
    bool isScoreValid() const;

    // How the value is shown: the type, but for a "text" value shaped like a web address, an email
    // address or a phone number "website", "email" or "phone". Memoised.
    QString valueType() const;

    // Equal values; name, type and history are not compared.
    bool isEqual(const XField &other) const { return value() == other.value(); }

private:
    bool isType(const char *name) const { return type() == QLatin1String(name); }

    XCache m_cache;
    mutable QMutex m_mutex;
    mutable std::optional<QStringList> m_history;
    mutable std::optional<QString> m_valueType;
};

using XFieldPtr = std::shared_ptr<const XField>;
