#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>

// Classifies a field's name. Each kind is an ordered list of case-insensitive patterns, fixed ones
// and ones taken from the "database" string table; a name belongs to the kind when any pattern
// occurs anywhere in it. The lists are built once per process, in the language then in force.
class NameUtils {
public:
    static bool isUrl(const QString &name);
    static bool isUsername(const QString &name);
    static bool isPassword(const QString &name);
    static bool isOneTimePassword(const QString &name);
    static bool isExpiry(const QString &name);
    static bool isPhoneNumber(const QString &name);
    static bool isCcName(const QString &name);
    static bool isCcNumber(const QString &name);
    static bool isCcExp(const QString &name);
    static bool isCcCsc(const QString &name);
    static bool isCcPin(const QString &name);

    // False for an empty name; otherwise whether any of the patterns, tried in order, occurs in it.
    static bool matchName(const QString &name, const QStringList &patterns);
    // The case-insensitive expression of a pattern, compiled once and cached; nothing for a pattern
    // that does not compile (it is tried again at its next use).
    static std::optional<QRegularExpression> regexForMatch(const QString &pattern);

    // A pattern taken from the "database" string table: the key's text, or the key itself when the
    // table lacks it.
    static QString localizedPattern(const QString &key);

    enum class Kind {
        Url,
        Username,
        Password,
        OneTimePassword,
        Expiry,
        PhoneNumber,
        CcName,
        CcNumber,
        CcExp,
        CcCsc,
        CcPin
    };
    // The pattern list of a kind, in the order tried.
    static const QStringList &patterns(Kind kind);
};
