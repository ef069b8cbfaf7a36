/*
 * Handles each column by its header, so one routine serves files with different columns. Some
 * headers are ignored, some fill the title or notes, and some become one-time password or expiry
 * fields. The rest become ordinary fields with a name made from the header. The expiry month is
 * kept in m_expMonth until the year column completes it.
 */
#include "exchange/MyKiFormat.h"

#include "exchange/ImportText.h"
#include "exchange/KeyNames.h"

MyKiFormat::MyKiFormat() {
    setName(QStringLiteral("MYKI"));
    setHasHeaders(true);
    setMultipleSelection(true);
    setInstructions(QStringLiteral("- Start the MYKI desktop application\n"
                                   "- Enter your password and log in\n"
                                   "- Open Settings and choose Export\n"
                                   "- Select all the exported CSV files at once"));
    // Both tables are keyed by the raw header, not by the readable name made from it. "cardName"
    // has only an autofill hint, so its type is guessed.
    m_typeHints = {{QStringLiteral("cardNumber"), QStringLiteral("number")},
                   {QStringLiteral("idIssuanceDate"), QStringLiteral("date")},
                   {QStringLiteral("idExpirationDate"), QStringLiteral("expiry")},
                   {QStringLiteral("cvv"), QStringLiteral("secret")}};
    m_autofillHints = {{QStringLiteral("cardNumber"), QStringLiteral("cc-number")},
                       {QStringLiteral("cardName"), QStringLiteral("cc-name")},
                       {QStringLiteral("cvv"), QStringLiteral("cc-csc")}};
}

void MyKiFormat::formatDidStartCard() {
    CsvFormat::formatDidStartCard();
    // The notes file is the one with three columns (nickname, content, tags).
    if (headers().size() == 3)
        cardBuilder()->setType(QStringLiteral("note"));
    // Without this, a month left from the previous record could be joined to this record's year.
    m_expMonth.clear();
}

void MyKiFormat::formatDidFindField(const QString &text, qint64 index) {
    // Guards the header lookup below against a cell that has no header.
    if (!hasHeaderAtIndex(index))
        return;
    const QString &header = headers().at(index);
    if (header == QLatin1String("status") || header == QLatin1String("tags")) {
        return;
    } else if (header == QLatin1String("additionalInfo") || header == QLatin1String("content")) {
        formatDidFindCardNotes(text);
    } else if (header == QLatin1String("twofaSecret") || header == QLatin1String("authToken")) {
        formatDidFindFieldName(ImportText::databaseText("one_time_password_field"), text,
                               QStringLiteral("one_time_password"), QStringLiteral("one-time-code"));
    } else if (header == QLatin1String("nickname")) {
        formatDidFindCardTitle(text);
    } else if (header == QLatin1String("exp_month")) {
        // Adds no field yet, so the month column has to come before the year column. The cells "4"
        // and "2027" then give one expiry field, "4/2027".
        m_expMonth = text;
    } else if (header == QLatin1String("exp_year")) {
        formatDidFindFieldName(ImportText::databaseText("expires_field"), m_expMonth + u'/' + text,
                               QStringLiteral("expiry"), QStringLiteral("cc-exp"));
    } else {
        const QString name = sanitizeFieldName(header);
        // The type lookup uses the header, but the fallback guess uses the readable name. A header
        // without an autofill entry gets an empty hint.
        formatDidFindFieldName(name, text, m_typeHints.value(header, guessFieldType(name)),
                               m_autofillHints.value(header));
    }
}

QString MyKiFormat::sanitizeFieldName(const QString &name) {
    return KeyNames::nameFromKey(name, {true, KeyNames::Underscores::Keep, QStringLiteral("Id ")});
}
