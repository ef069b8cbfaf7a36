/*
 * Checks four import formats against sample exports, two of which spread their data over several
 * files. A row of the table lists the format factory, the files and the cards expected from them
 * as text, and expectImportCases does the work. Files of one row belong to one import case, so
 * their cards stand together in one list. The samples mix logins, payment cards, identity papers
 * and plain notes, because these formats give each kind its own fields, symbol or type.
 */
#include "exchange/BitwardenCsvFormat.h"
#include "exchange/DashlaneCsvFormat.h"
#include "exchange/LastPassFormat.h"
#include "exchange/MyKiFormat.h"
#include "support/ImportSample.h"

#include <gtest/gtest.h>

// Formats that find their columns by the header line's texts.
TEST(HeaderFormats, SamplesConvertCardByCard) {
    // For the row with five files, the labels Credentials, Payments, Ids and Securenotes follow
    // the file names, which tells the source of a card; no expected card is labelled after
    // personalInfo.csv. Two cards come from the payments file, and the second lacks the "Expires"
    // field that the first one has. Other formats keep a field without a value, as in
    // "Website(website)=" for the card titled No address. Notes keep their kind of line break, so
    // <CR><LF> and a bare <LF> are different results. A one-time password is expected either as a
    // full otpauth address or as the bare secret, depending on the format.
    expectImportCases({
        {makeFormat<BitwardenCsvFormat>,
         {u"bitwarden/bitwarden_export.csv"_qs},
         {
             "Mastodon | color:blue | star | labels:Social/Fediverse | Login(login)=ann@example.com | "
             "Password(password)=Tr0ub4dor | Website(website)=https://mastodon.social | "
             "Website(website)=https://joinmastodon.org | One-time "
             "password(one_time_password)=otpauth://totp/Mastodon:ann?secret=JBFHX9CSUMMI2IFV",
             "Door code | type:note | symbol:note | notes:Back door: 4711",
             "Home Wi-Fi | SSID(text)=home-net | Band(text)=5 GHz",
             "No address | notes:two<LF>lines | Login(login)=bob | Password(password)=pw | Website(website)=",
         }},
        {makeFormat<LastPassFormat>,
         {u"lastpass/lastpass_export.csv"_qs},
         {
             "Shop & Co | color:blue | star | labels:Shopping & Fun | notes:Ships & returns | "
             "Website(website)=https://shop.example.com/ | Login(login)=ann | Password(password)=hunter2 | One-time "
             "password (2FA)(one_time_password)=JBFHX9CSUMMI2IFV",
             "Visa | type:note | symbol:credit_card | notes:Call the bank<CR><LF>first | Language(text)=en-US | "
             "Number(text)=4111111111111111",
             "Recipe | type:note | color:green | labels:Kitchen | notes:A plain secure note",
             "Forum | Website(website)=https://forum.example.org | Login(login)=carl | Password(password)=pa55 | "
             "One-time password (2FA)(one_time_password)=",
         }},
        {makeFormat<DashlaneCsvFormat>,
         {u"dashlane/credentials.csv"_qs, u"dashlane/personalInfo.csv"_qs, u"dashlane/payments.csv"_qs,
          u"dashlane/ids.csv"_qs, u"dashlane/securenotes.csv"_qs},
         {
             "Mail | symbol:web_site | color:green | labels:Credentials,Email | Username(login)=ann@example.com | "
             "Password(password)=m41l | Url(website)=https://mail.example.com | OtpSecret(text)=JBFHX9CSUMMI2IFV",
             "Payment card | symbol:credit_card | color:yellow | labels:Payments | Account name(text)=Visa Gold | "
             "Account holder(text,cc-name)=Ann Smith | Cc number(text,cc-number)=4111111111111111 | "
             "Code(pin,cc-csc)=123 | Expires(expiry,cc-exp)=03/2027 | Country(text)=US",
             "Payment card | symbol:credit_card | color:yellow | labels:Payments | Account name(text)=Debit | Account "
             "holder(text,cc-name)=Ann Smith | Cc number(text,cc-number)=5500000000000004 | Code(pin,cc-csc)=999 | "
             "Country(text)=US",
             "Card | symbol:user | color:purple | labels:Ids | First name(text)=Ann | Last name(text)=Smith | "
             "Number(text)=X1234567 | Issue date(date)=2020-01-02 | Expiration date(expiry)=2030-01-01 | Place of "
             "issue(text)=Berlin",
             "Wifi | type:note | symbol:note | labels:Securenotes | notes:password: hunter2<LF>router: admin",
         }},
        {makeFormat<MyKiFormat>,
         {u"myki/myki_logins.csv"_qs, u"myki/myki_cards.csv"_qs, u"myki/myki_ids.csv"_qs, u"myki/myki_notes.csv"_qs},
         {
             "GitHub | notes:Work account | Url(website)=https://github.com | Username(login)=ann | "
             "Password(password)=gh-pass | One-time password (2FA)(one_time_password,one-time-code)=JBFHX9CSUMMI2IFV",
             "Visa | Card Number(number,cc-number)=4111111111111111 | Card Name(text,cc-name)=Ann Smith | "
             "Expires(expiry,cc-exp)=03/2027 | Cvv(secret,cc-csc)=123",
             "Store card | Card Number(number,cc-number)=6011000000000004 | Card Name(text,cc-name)=Ann Smith | "
             "Expires(expiry,cc-exp)=/ | Cvv(secret,cc-csc)=",
             "Passport | Type(text)=passport | Number(text)=X1234567 | Name(text)=Ann Smith | Issuance "
             "Date(date)=2020-01-02 | Expiration Date(expiry)=2030-01-01 | Country(text)=DE",
             "Locker | type:note | notes:Code 1234<LF>Second row",
         }},
    });
}
