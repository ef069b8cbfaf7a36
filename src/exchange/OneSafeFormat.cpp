/*
 * Imports a CSV file whose first two columns have fixed roles, title and symbol, while the meaning
 * of the later ones is read from their headers. The separator is not fixed either: sanitizeData
 * looks at the whole file and chooses comma or semicolon, so it has to run before the rows are
 * split. After that formatDidFindField receives the values one by one and turns those from the
 * third column on into notes or named fields.
 */
#include "exchange/OneSafeFormat.h"

#include <QStringDecoder>

OneSafeFormat::OneSafeFormat() {
    setName(QStringLiteral("oneSafe"));
    setHasHeaders(true);
    // Just these two columns can be assigned by position; formatDidFindField deals with the rest
    // and leaves indexes 0 and 1 alone, so the two places must be changed together.
    setCsvFields({{0, titleRole}, {1, symbolRole}});
    // Pairs the kinds of item that the export names with card symbols. Many kinds share one
    // symbol: the credit cards of different colours and the debit card all give credit_card, and
    // the named banks give bank. The keys have to keep the export's spelling, including spaces and
    // punctuation as in "Linked In" and "Yahoo!", since a key that differs is another key. A new
    // kind needs just one more line here.
    m_symbolDict = {
        {QStringLiteral("Regular Web Account"), QStringLiteral("web_site")},
        {QStringLiteral("Flickr"), QStringLiteral("web_site")},
        {QStringLiteral("MobileMe"), QStringLiteral("web_site")},
        {QStringLiteral("YouTube"), QStringLiteral("web_site")},
        {QStringLiteral("Netflix"), QStringLiteral("web_site")},
        {QStringLiteral("Bing"), QStringLiteral("web_site")},
        {QStringLiteral("Spotify"), QStringLiteral("web_site")},
        {QStringLiteral("Deezer"), QStringLiteral("web_site")},
        {QStringLiteral("Amazon"), QStringLiteral("web_site")},
        {QStringLiteral("Craig's List"), QStringLiteral("web_site")},
        {QStringLiteral("Groupon"), QStringLiteral("web_site")},
        {QStringLiteral("Vente-Privee"), QStringLiteral("web_site")},
        {QStringLiteral("FTP Account"), QStringLiteral("web_site")},
        {QStringLiteral("SSH Account"), QStringLiteral("web_site")},
        {QStringLiteral("Facebook"), QStringLiteral("f")},
        {QStringLiteral("Twitter"), QStringLiteral("t")},
        {QStringLiteral("Google"), QStringLiteral("g")},
        {QStringLiteral("Linked In"), QStringLiteral("in")},
        {QStringLiteral("Pinterest"), QStringLiteral("pinterest")},
        {QStringLiteral("Wordpress Blog"), QStringLiteral("worldpress")},
        {QStringLiteral("Yahoo!"), QStringLiteral("y")},
        {QStringLiteral("Ebay"), QStringLiteral("ebay")},
        {QStringLiteral("Paypal"), QStringLiteral("paypal")},
        {QStringLiteral("Apple ID"), QStringLiteral("apple")},
        {QStringLiteral("Apple Store"), QStringLiteral("apple")},
        {QStringLiteral("Instant Messenger"), QStringLiteral("blog")},
        {QStringLiteral("AIM"), QStringLiteral("blog")},
        {QStringLiteral("Google Talk"), QStringLiteral("blog")},
        {QStringLiteral("iChat"), QStringLiteral("blog")},
        {QStringLiteral("Skype"), QStringLiteral("blog")},
        {QStringLiteral("ICQ"), QStringLiteral("blog")},
        {QStringLiteral("MSN Messenger"), QStringLiteral("blog")},
        {QStringLiteral("Yahoo! Messenger"), QStringLiteral("blog")},
        {QStringLiteral("Regular Email Account"), QStringLiteral("email")},
        {QStringLiteral("Gmail"), QStringLiteral("email")},
        {QStringLiteral("Hotmail"), QStringLiteral("email")},
        {QStringLiteral("Yahoo Mail"), QStringLiteral("email")},
        {QStringLiteral("Mac OSX Mavericks"), QStringLiteral("computer")},
        {QStringLiteral("Mac OSX Mountain Lion"), QStringLiteral("computer")},
        {QStringLiteral("Mac OSX Lion"), QStringLiteral("computer")},
        {QStringLiteral("Mac OSX Leopard"), QStringLiteral("computer")},
        {QStringLiteral("Linux"), QStringLiteral("computer")},
        {QStringLiteral("Windows"), QStringLiteral("computer")},
        {QStringLiteral("Wifi Network"), QStringLiteral("wifi")},
        {QStringLiteral("Network Connection"), QStringLiteral("router")},
        {QStringLiteral("Software License"), QStringLiteral("cd")},
        {QStringLiteral("Database"), QStringLiteral("server")},
        {QStringLiteral("App Login"), QStringLiteral("key")},
        {QStringLiteral("Blue Credit Card"), QStringLiteral("credit_card")},
        {QStringLiteral("Black Credit Card"), QStringLiteral("credit_card")},
        {QStringLiteral("Gold Credit Card"), QStringLiteral("credit_card")},
        {QStringLiteral("Platinum Credit Card"), QStringLiteral("credit_card")},
        {QStringLiteral("Gold Credit Card without image"), QStringLiteral("credit_card")},
        {QStringLiteral("Green Credit Card without image"), QStringLiteral("credit_card")},
        {QStringLiteral("Credit Card (New Standard)"), QStringLiteral("credit_card")},
        {QStringLiteral("Debit Card"), QStringLiteral("credit_card")},
        {QStringLiteral("Loyalty Card"), QStringLiteral("membership")},
        {QStringLiteral("VIP Card"), QStringLiteral("membership")},
        {QStringLiteral("Voucher"), QStringLiteral("membership")},
        {QStringLiteral("Driving License"), QStringLiteral("id")},
        {QStringLiteral("ID Card"), QStringLiteral("id")},
        {QStringLiteral("Student ID Card"), QStringLiteral("id")},
        {QStringLiteral("Passport"), QStringLiteral("passport")},
        {QStringLiteral("Bank Account"), QStringLiteral("bank")},
        {QStringLiteral("Phone Banking"), QStringLiteral("bank")},
        {QStringLiteral("Bank Token"), QStringLiteral("bank")},
        {QStringLiteral("Internet Banking"), QStringLiteral("bank")},
        {QStringLiteral("Citibank"), QStringLiteral("bank")},
        {QStringLiteral("Bank of America"), QStringLiteral("bank")},
        {QStringLiteral("Wells Fargo"), QStringLiteral("bank")},
        {QStringLiteral("Chase"), QStringLiteral("bank")},
        {QStringLiteral("US Bancorp"), QStringLiteral("bank")},
        {QStringLiteral("Wachovia"), QStringLiteral("bank")},
        {QStringLiteral("Barclays"), QStringLiteral("bank")},
        {QStringLiteral("Insurance Card"), QStringLiteral("insurance")},
        {QStringLiteral("Home Insurance"), QStringLiteral("insurance")},
        {QStringLiteral("Car Insurance Card"), QStringLiteral("car")},
        {QStringLiteral("Car Registration Card"), QStringLiteral("car")},
        {QStringLiteral("Confirmation ID"), QStringLiteral("default")},
        {QStringLiteral("E-Ticket"), QStringLiteral("default")},
        {QStringLiteral("Frequent Flyer"), QStringLiteral("airplane")},
        {QStringLiteral("Phone Password"), QStringLiteral("phone")},
        {QStringLiteral("SIM Card"), QStringLiteral("sim_card")},
        {QStringLiteral("Contact"), QStringLiteral("user")},
        {QStringLiteral("Locker Combination"), QStringLiteral("lock")},
        {QStringLiteral("Note"), QStringLiteral("note")},
    };
    setInstructions(QStringLiteral("- Start oneSafe on your computer and log in\n"
                                   "- Choose File > Export > CSV > All\n"
                                   "- Save the CSV file"));
}

// Used for its side effect: it sets the delimiter and hands the data back unchanged. The choice is
// made anew for each file, so nothing carries over from a previous import.
QByteArray OneSafeFormat::sanitizeData(const QByteArray &data) {
    // Stateless makes a character cut off at the end of the data count as an error; otherwise the
    // decoder would hold the incomplete bytes back and wait for more input.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // The decoding takes place when the result is converted to a QString, so hasError can be asked
    // only after this line.
    const QString text = decoder.decode(data);
    // If the data isn't valid UTF-8, both counts are 0 and no error is raised here; the comparison
    // below then ends in the semicolon.
    const qsizetype commas = decoder.hasError() ? 0 : text.count(u',');
    const qsizetype semicolons = decoder.hasError() ? 0 : text.count(u';');
    // The more frequent character wins, counted over the whole text, headers and values alike.
    // With 40 commas and 12 semicolons the comma is chosen; with 12 of each, or none at all, it is
    // the semicolon, because the comma needs a strict majority.
    setDelimiter(commas > semicolons ? QLatin1Char(',') : QLatin1Char(';'));
    return data;
}

void OneSafeFormat::formatDidFindField(const QString &text, qint64 index) {
    // Columns 0 and 1 already have roles from the constructor and would otherwise show up a second
    // time as fields. Empty values are dropped because the columns are shared by all kinds of
    // item, so a row can leave many of them blank. The header check comes last and protects the
    // at(index) below when a row is longer than the header line.
    if (index < 2 || text.isEmpty() || !hasHeaderAtIndex(index))
        return;
    const QString &header = headers().at(index);
    // The match is exact, so a header such as "Notes" or "note" would become an ordinary field
    // with that name. Whatever isn't the note keeps its header as the field name, which lets
    // columns that this class knows nothing about come through without a change here.
    if (header == QLatin1String("Note"))
        formatDidFindCardNotes(sanitizeCardNotes(text));
    else
        formatDidFindFieldName(sanitizeFieldName(header), sanitizeFieldValue(text));
}
