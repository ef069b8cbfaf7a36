#pragma once

#include <QRegularExpression>
#include <QString>

// Classifies a field's value by its shape. The expressions are compiled once per process and are
// safe to use from any thread.
class RegexUtils {
public:
    // "https://" or "http://" or "www." followed by a host and no white space.
    static bool isUrl(const QString &text);
    static bool isEmail(const QString &text);
    // The phone shape, and not digits and spaces alone (that is a number).
    static bool isPhoneNumber(const QString &text);
    // Digits and spaces only.
    static bool isNumber(const QString &text);
    // 12 to 19 digits, nothing else.
    static bool isCcNumber(const QString &text);
    // Month, a separator (backslash, slash or hyphen) and a two- or four-digit year from 2000.
    static bool isCcExp(const QString &text);
    static bool isCcCsc(const QString &text);
    // One to ten lower-case letters and a colon at the start.
    static bool hasProtocol(const QString &text);

    // False for an empty text; otherwise whether the expression matches somewhere in the text.
    static bool matchesRegex(const QString &text, const QRegularExpression &regex);

    // The pattern texts, for tests and for callers that build on them.
    static const QString urlPattern;
    static const QString emailPattern;
    static const QString phonePattern;
    static const QString numberPattern;
    static const QString ccNumberPattern;
    static const QString ccExpPattern;
    static const QString ccCscPattern;
    static const QString protocolPattern;
};
