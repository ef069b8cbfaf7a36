/*
 * Builds autofill items from database cards. Plain properties are copied over, while extras and
 * payment values are found by their autofill roles. A payment card's expiry is first gathered as
 * raw month and year texts, from separate fields or one combined field, and then passes through
 * the two validate methods, which return a normal form or nothing.
 */
#include "autofill/AFItemFactory.h"

#include "foundation/ExpiryUtils.h"
#include "foundation/XAutofillUtils.h"
#include "foundation/XCard.h"
#include "foundation/XField.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {
// The leading (optionally signed) integer of a text; 0 when there is none.
qint64 leadingInteger(const QString &text) {
    // Text after the digits is ignored, so " 08 Aug" gives 8.
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch match = leading.match(text);
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    const qint64 value = match.captured(1).toLongLong(&ok);
    // Digits too long for 64 bits also give 0, which both validate methods turn into no value.
    return ok ? value : 0;
}

int currentYear() {
    // Uses local time, so the accepted range of years moves on at the user's own New Year.
    return QDateTime::fromMSecsSinceEpoch(Clock::nowMs()).toLocalTime().date().year();
}
} // namespace

AFAccount AFItemFactory::accountWithCard(const XCard &card, const QString &databaseName) {
    AFAccount account;
    account.setTitle2(card.title());
    account.setLogin(card.login());
    account.setPassword(card.password());
    account.setOneTimePassword(card.oneTimePassword());
    account.setHasStar(card.hasStar());
    account.setCardId(card.itemId());
    account.setDatabaseName(databaseName);
    account.setWebsites(card.websites());
    QList<AFExtra> extras;
    for (const XFieldPtr &field : card.fields()) {
        // Fields without a value are left out, even when they have the extra role.
        if (field->hasValue() && field->autofill() == AutofillRole::extra)
            extras.append(extraWithField(*field));
    }
    if (!extras.isEmpty())
        account.setExtras(extras);
    return account;
}

AFCard AFItemFactory::cardWithCard(const XCard &card, const QString &databaseName) {
    AFCard item;
    item.setTitle2(card.title());
    item.setName(card.autofillValue(AutofillRole::ccName));
    std::optional<QString> number = card.autofillValue(AutofillRole::ccNumber);
    // Takes out the grouping spaces: "1234 5678" becomes "12345678". Other separators stay.
    if (number)
        number->remove(QLatin1Char(' '));
    item.setNumber(number);

    std::optional<QString> month = card.autofillValue(AutofillRole::ccExpMonth);
    std::optional<QString> year = card.autofillValue(AutofillRole::ccExpYear);
    // The combined expiry is consulted when either part is missing, and if it can be read it
    // replaces both parts, so month and year come from the same field.
    if (!month || !year) {
        if (const std::optional<QString> exp = card.autofillValue(AutofillRole::ccExp)) {
            static const QRegularExpression separators(QStringLiteral("[\\\\\\-/.]"));
            const QStringList pieces = exp->split(separators, Qt::SkipEmptyParts);
            // "08/27" splits into "08" and "27", later brought to "8" and "2027". Any other number
            // of pieces goes to the date parser as a whole.
            if (pieces.size() == 2) {
                month = pieces.at(0);
                year = pieces.at(1);
            } else if (const std::optional<QDateTime> date = ExpiryUtils::expiryDateFromString(*exp)) {
                month = QString::number(date->date().month());
                year = QString::number(date->date().year());
            }
        }
    }
    item.setExpMonth(validateExpMonth(month));
    item.setExpYear(validateExpYear(year));
    item.setCsc(card.autofillValue(AutofillRole::ccCsc));
    item.setHasStar(card.hasStar());
    item.setCardId(card.itemId());
    item.setDatabaseName(databaseName);
    return item;
}

AFExtra AFItemFactory::extraWithField(const XField &field) {
    AFExtra extra;
    extra.setName(field.name());
    extra.setValue(field.value());
    return extra;
}

std::optional<QString> AFItemFactory::validateExpMonth(const std::optional<QString> &month) {
    if (!month)
        return std::nullopt;
    const qint64 value = leadingInteger(*month);
    // A text without a number arrives here as 0 and is refused along with 13 and above.
    if (value < 1 || value > 12)
        return std::nullopt;
    return QString::number(value);
}

std::optional<QString> AFItemFactory::validateExpYear(const std::optional<QString> &year) {
    if (!year)
        return std::nullopt;
    qint64 value = leadingInteger(*year);
    // Two-digit years are taken as 20xx, so 27 becomes 2027. A negative number is not shifted and
    // fails the range check below.
    if (value >= 0 && value <= 99)
        value += 2000;
    const int current = currentYear();
    // Both ends are included: in 2030 the years 2030 to 2050 pass and 2051 does not.
    if (value < current || value > current + 20)
        return std::nullopt;
    return QString::number(value);
}
