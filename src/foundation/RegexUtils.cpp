/*
 * Tests whole texts against fixed patterns, compiled together at the first question and shared
 * afterwards. The question methods go through matchesRegex, which refuses empty text before any
 * matching.
 */
#include "foundation/RegexUtils.h"

// Unicode properties make \d, \s and \S mean what they mean in ICU expressions (any decimal digit,
// any white space), which these patterns were written for.
namespace {
QRegularExpression compile(const QString &pattern) {
    return QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption);
}

struct Expressions {
    QRegularExpression url = compile(RegexUtils::urlPattern);
    QRegularExpression email = compile(RegexUtils::emailPattern);
    QRegularExpression phone = compile(RegexUtils::phonePattern);
    QRegularExpression number = compile(RegexUtils::numberPattern);
    QRegularExpression ccNumber = compile(RegexUtils::ccNumberPattern);
    QRegularExpression ccExp = compile(RegexUtils::ccExpPattern);
    QRegularExpression ccCsc = compile(RegexUtils::ccCscPattern);
    QRegularExpression protocol = compile(RegexUtils::protocolPattern);
};

// Compiling inside a function-local static waits until the first call. A namespace-level object
// would be built before the pattern strings defined below it and would compile empty patterns.
const Expressions &expressions() {
    static const Expressions compiled;
    return compiled;
}
} // namespace

const QString RegexUtils::urlPattern = QStringLiteral(R"(^(https?://|www\.)([\da-zA-Z-]+)(\S*)$)");
const QString RegexUtils::emailPattern = QStringLiteral(R"(^([\da-zA-Z+_.-]+)@([\da-zA-Z.-]+)\.([a-zA-Z]{2,})$)");
// In "+1 (555) 123-4567" the optional groups take "+1 " and "(555) ", and the last takes
// "123-4567". That last group needs at least three characters, starting and ending with a digit.
const QString RegexUtils::phonePattern = QStringLiteral(R"(^(\+\d+[- .]*)?(\(\d+\)[- .]*)?(\d[\d\- .]+\d)$)");
const QString RegexUtils::numberPattern = QStringLiteral(R"(^[\d ]+$)");
const QString RegexUtils::ccNumberPattern = QStringLiteral(R"(^\d{12,19}$)");
// "1/27" and "12/2027" match. "13/27" fails on the month, and "12/1999" fails because a four-digit
// year must start with 20.
const QString RegexUtils::ccExpPattern = QStringLiteral(R"(^(0?[1-9]|1[012])([\\/-])(20)?\d{2}$)");
const QString RegexUtils::ccCscPattern = QStringLiteral(R"(^\d{3,4}$)");
const QString RegexUtils::protocolPattern = QStringLiteral(R"(^[a-z]{1,10}:.*$)");

bool RegexUtils::matchesRegex(const QString &text, const QRegularExpression &regex) {
    if (text.isEmpty())
        return false;
    return regex.match(text).hasMatch();
}

bool RegexUtils::isUrl(const QString &text) {
    return matchesRegex(text, expressions().url);
}

bool RegexUtils::isEmail(const QString &text) {
    return matchesRegex(text, expressions().email);
}

// Plain digits such as "5551234" fit the phone pattern too, so the number test sends them away;
// "555-1234" stays a phone number.
bool RegexUtils::isPhoneNumber(const QString &text) {
    return matchesRegex(text, expressions().phone) && !isNumber(text);
}

bool RegexUtils::isNumber(const QString &text) {
    return matchesRegex(text, expressions().number);
}

bool RegexUtils::isCcNumber(const QString &text) {
    return matchesRegex(text, expressions().ccNumber);
}

bool RegexUtils::isCcExp(const QString &text) {
    return matchesRegex(text, expressions().ccExp);
}

bool RegexUtils::isCcCsc(const QString &text) {
    return matchesRegex(text, expressions().ccCsc);
}

bool RegexUtils::hasProtocol(const QString &text) {
    return matchesRegex(text, expressions().protocol);
}
