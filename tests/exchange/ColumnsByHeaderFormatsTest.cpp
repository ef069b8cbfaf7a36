/*
 * Checks what seven import formats make of small sample exports, using one table and one call. A
 * row pairs a format with the sample files to read and the cards expected from them, written as
 * text. The row holds makeFormat<T> uncalled, so the format object is created by expectImportCases
 * and not by the table. Rows share no state, so one can be added, moved or dropped without
 * touching the others. A change in how a format names, types or orders its fields shows up as a
 * changed string.
 */
#include "exchange/NordPassFormat.h"
#include "exchange/OnePasswordCsvFormat.h"
#include "exchange/OneSafeFormat.h"
#include "exchange/PassWalletFormat.h"
#include "exchange/RoboFormFormat.h"
#include "exchange/STRIPFormat.h"
#include "exchange/SecretsFormat.h"
#include "support/ImportSample.h"

#include <gtest/gtest.h>

// Formats that read most columns by their header's text.
TEST(ColumnsByHeaderFormats, SamplesConvertCardByCard) {
    // A card's text starts with its title, then come the optional parts such as color, star,
    // labels and notes, then the fields as name(type)=value. Parts are joined by a bar with blanks
    // around it, so the bar in "a|b" belongs to the value. Adjacent literals join into one string,
    // and the comma ends a card: the row with two files lists two cards, Mail and Moved. A missing
    // comma would silently merge two cards. Empty columns differ by format: the Visa card keeps
    // "Username(login)=", while Thing shows nothing but its password.
    expectImportCases({
        {makeFormat<NordPassFormat>,
         {u"nordpass/nordpass.csv"_qs},
         {
             "Mail | color:blue | labels:Email | notes:Keep safe | Url(website)=https://mail.example.com | "
             "Username(login)=ann | Password(password)=m1 | Card holder(text)= | Card number(text)= | Cvc(text)= | "
             "Expiry date(date)= | Zip code(text)= | Full name(text)= | Phone number(phone)= | Email(login)= | "
             "Address1(text)= | Address2(text)= | City(text)= | Country(text)= | State(text)= | Type(text)=password",
             "Visa | Url(website)= | Username(login)= | Password(password)= | Card holder(text)=Ann Smith | Card "
             "number(text)=4111111111111111 | Cvc(text)=123 | Expiry date(date)=12/27 | Zip code(text)=10115 | Full "
             "name(text)= | Phone number(phone)= | Email(login)= | Address1(text)= | Address2(text)= | City(text)= | "
             "Country(text)= | State(text)= | Type(text)=credit_card",
         }},
        {makeFormat<OnePasswordCsvFormat>,
         {u"onepassword/1PasswordExport.csv"_qs},
         {
             "Mail | color:yellow | star | labels:work,email,urgent | notes:quoted notes | "
             "Url(website)=https://mail.example.com | Username(login)=ann | Password(password)=m1 | One-time password "
             "(2FA)(one_time_password,one-time-code)=otpauth://totp/Mail?secret=JBSWY3DP",
             "Old | archived | notes:\" | Url(website)= | Username(login)=bob | Password(password)=b1 | One-time "
             "password (2FA)(one_time_password,one-time-code)=",
         }},
        {makeFormat<OneSafeFormat>,
         {u"onesafe/onesafe.csv"_qs},
         {
             "Mail | symbol:email | notes:Keep safe | Login(login)=ann | Password(password)=m1 | "
             "Website(website)=https://mail.google.com",
             "Thing | Password(password)=t1",
             "A, B | symbol:web_site | Login(login)=c | Password(password)=d",
         }},
        {makeFormat<PassWalletFormat>,
         {u"passwallet/Credit Cards.csv"_qs},
         {
             "Visa | notes:Main card | Card Number(text)=4111111111111111 | Expiry Date (date)=12/2027 | Valid From "
             "(MMYYYY)(text)=01202",
         }},
        {makeFormat<RoboFormFormat>,
         {u"roboform/RoboForm Export.csv"_qs, u"roboform/moved_columns.csv"_qs},
         {
             "Mail | color:green | labels:Personal,Email | notes:Keep safe | "
             "Website(website,url)=https://mail.example.com | Login(login,username)=ann | "
             "Password(password,current-password)=m1",
             "Moved | Website(website,url)=https://moved.example.com | Login(login,username)=moved-ann | "
             "Login(login,username)=second-login | Password(password,current-password)=m2",
         }},
        {makeFormat<SecretsFormat>,
         {u"secrets/Logins.csv"_qs},
         {
             "Mail | color:blue | star | labels:work | notes:Keep safe | Login(login)=ann | Password(password)=m1 | "
             "Website(website)=mail.example.com | Website(website)=webmail.example.com | Expiration "
             "Date(date)=2027-01-01",
             "No services | Login(login)=carl | Password(password)=c1 | Website(website)= | Expiration Date(date)=",
         }},
        {makeFormat<STRIPFormat>,
         {u"strip/strip.csv"_qs},
         {
             "Mail | color:blue | labels:Web | notes:Line one<LF>Line two | more | Login(login)=ann | "
             "Login(login)=ann2 | Login(login)=a|b",
         }},
    });
}
