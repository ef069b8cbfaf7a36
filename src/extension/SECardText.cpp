/*
 * Derives the texts and image names of a card from its stored strings, without keeping state
 * between calls. logoByNumber tries its patterns through stringMatchesRegex from top to bottom and
 * stops at the first hit.
 */
#include "extension/SECardText.h"

#include <QRegularExpression>
#include <cstdio>

QString SECardText::logoByNumber(const QString &number) {
    // The order matters: 6011 is Discover before Maestro, 2200-2204 Mir before Mastercard.
    static const std::pair<const char *, const char *> brands[] = {
        {"^4", "visa_logo.png"},
        {"^(5[1-5]|2(22[1-9]|2[3-9]|[3-6]|7[0-1]|720))", "mastercard_logo.png"},
        {"^220[0-4]", "mir_logo.png"},
        {"^3[47]", "amex_logo.png"},
        {"^(6011|622(12[6-9]|1[3-9]|[2-8]|9[0-1][0-9]|92[0-5]|64[4-9])|62[4-6]|628[2-8]|64|65)", "discover_logo.png"},
        {"^(5[06-9]|6)", "maestro_logo.png"},
        {"^(36|30[0-5]|3095|3[89])", "diners_logo.png"},
        {"^35(2[89]|[3-8])", "jcb_logo.png"},
    };
    // "371" fails the first three patterns and matches "^3[47]", which gives amex_logo.png.
    for (const auto &[pattern, image] : brands)
        if (stringMatchesRegex(number, QString::fromLatin1(pattern)))
            return QString::fromLatin1(image);
    return QStringLiteral("empty_logo.png");
}

bool SECardText::stringMatchesRegex(const QString &string, const QString &pattern) {
    if (string.isEmpty())
        return false;
    const QRegularExpression expression(pattern);
    if (!expression.isValid()) {
        std::fprintf(stderr, "%s: %s\n", "Match regex", qPrintable(expression.errorString()));
        return false;
    }
    // The match is not anchored here, so the brand patterns bring their own "^"; without it a 4
    // inside a number would count as Visa.
    return expression.match(string).hasMatch();
}

QString SECardText::shortNumber(const QString &number) {
    // "1234567" becomes "***4567", while "123" stays as it is.
    if (number.size() >= 4)
        return QStringLiteral("***") + number.right(4);
    return number;
}

QString SECardText::expireDate(const AFCard &card) {
    if (!card.expMonth() || !card.expYear())
        return QString();
    QString month = *card.expMonth();
    // Month "3" and year "27" give "03/27"; the year is used as stored.
    if (month.size() <= 1)
        month.prepend(QLatin1Char('0'));
    return month + QLatin1Char('/') + *card.expYear();
}
