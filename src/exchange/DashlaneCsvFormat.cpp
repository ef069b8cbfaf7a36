/*
 * Reads files whose columns are recognised by header name, not by position. No column roles are
 * set, so the base class passes each data field to formatDidFindField(), which looks up its header
 * and picks the title, notes, a label, half of an expiry date or an ordinary field. The file's
 * name decides the label, symbol and card type when a card starts.
 */
#include "exchange/DashlaneCsvFormat.h"

#include "exchange/ImportText.h"
#include "exchange/KeyNames.h"
#include "foundation/StringUtils.h"

namespace {

// "expiration_date" to "Expiration date".
QString sanitizeText(const QString &text) {
    return KeyNames::nameFromKey(text, {false, KeyNames::Underscores::All, QString()});
}

} // namespace

DashlaneCsvFormat::DashlaneCsvFormat() {
    setName(QStringLiteral("Dashlane (.csv) - recommended"));
    setHasHeaders(true);
    setMultipleSelection(true);
    setInstructions(QStringLiteral("- Sign in to your account on the Dashlane web site\n"
                                   "- Choose My account > Settings > Export data > Export to CSV\n"
                                   "- Extract every CSV file from the downloaded zip archive\n"
                                   "- Select all the CSV files at once"));
    // These types are keyed by the header as it stands in the file and win over the type guessed
    // from the readable name.
    m_typeHints = {{QStringLiteral("issue_date"), QStringLiteral("date")},
                   {QStringLiteral("expiration_date"), QStringLiteral("expiry")},
                   {QStringLiteral("code"), QStringLiteral("pin")}};
    m_autofillHints = {{QStringLiteral("account_holder"), QStringLiteral("cc-name")},
                       {QStringLiteral("cc_number"), QStringLiteral("cc-number")},
                       {QStringLiteral("code"), QStringLiteral("cc-csc")}};
    m_fileSymbols = {{QStringLiteral("ids"), QStringLiteral("user")},
                     {QStringLiteral("credentials"), QStringLiteral("web_site")},
                     {QStringLiteral("securenotes"), QStringLiteral("note")},
                     {QStringLiteral("payments"), QStringLiteral("credit_card")}};
}

bool DashlaneCsvFormat::convertData(const QByteArray &data, const QString &, Error *error) {
    // Personal information (addresses, phone numbers) has no card layout here.
    if (fileName().toLower().contains(QLatin1String("personalinfo")))
        return true;
    // The base overload does the reading and comes back through the overridden hooks below.
    return CsvFormat::convertData(data, error);
}

void DashlaneCsvFormat::formatDidStartCard() {
    CsvFormat::formatDidStartCard();
    formatDidFindLabel(sanitizeText(fileName()));
    // The builder can be used without a null check because the base call above has just made it.
    // The card type needs only a part of the file name to match, the symbol below the whole name.
    if (fileName().contains(QLatin1String("securenotes")))
        cardBuilder()->setType(QStringLiteral("note"));
    const auto symbol = m_fileSymbols.constFind(fileName());
    if (symbol != m_fileSymbols.constEnd())
        cardBuilder()->setSymbol(*symbol).resetUseWebsiteIcon();
    // Cleared for each line, otherwise a month left from the previous card could pair with this
    // card's year.
    m_expMonth = 0;
    m_expYear = 0;
}

void DashlaneCsvFormat::formatDidFindField(const QString &text, qint64 index) {
    // Columns past the last header have no name to go by. Empty values stop here, so they make no
    // fields, unlike empty columns that have a standard role in the base class.
    if (!hasHeaderAtIndex(index) || text.isEmpty())
        return;
    const QString &header = headers().at(index);
    if (header == QLatin1String("note")) {
        formatDidFindCardNotes(text);
    } else if (header == QLatin1String("title")) {
        formatDidFindCardTitle(text);
    } else if (header == QLatin1String("type")) {
        // The type is a key, not prose, so it is made readable before it serves as a title.
        formatDidFindCardTitle(sanitizeText(text));
    } else if (header == QLatin1String("category")) {
        formatDidFindLabel(text);
    } else if (header == QLatin1String("expiration_month")) {
        m_expMonth = StringUtils::integerValue(text);
        addMonthYearField();
    } else if (header == QLatin1String("expiration_year")) {
        m_expYear = StringUtils::integerValue(text);
        addMonthYearField();
    } else {
        // A "code" column gets type "pin" and autofill "cc-csc"; a header in neither table gets
        // the guessed type and no autofill.
        const QString name = sanitizeText(header);
        formatDidFindFieldName(name, text, m_typeHints.value(header, guessFieldType(name)),
                               m_autofillHints.value(header));
    }
}

// Called after either half is read and does nothing until both are positive, so the two columns
// may come in any order. Month 3 and year 2027 give "03/2027".
void DashlaneCsvFormat::addMonthYearField() {
    if (m_expMonth <= 0 || m_expYear <= 0)
        return;
    formatDidFindFieldName(
        ImportText::databaseText("expires_field"),
        QStringLiteral("%1/%2").arg(m_expMonth, 2, 10, QLatin1Char('0')).arg(m_expYear, 4, 10, QLatin1Char('0')),
        QStringLiteral("expiry"), QStringLiteral("cc-exp"));
}
