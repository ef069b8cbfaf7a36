/*
 * Checks four importers against sample files in one table of cases, handed to expectImportCases.
 * The expected lines show how the kind of record shapes the card: logins, notes and payment cards
 * differ in symbol, type, label and set of fields.
 */
#include "exchange/NortonIdentitySafeFormat.h"
#include "exchange/RememBearFormat.h"
#include "exchange/SplashIDFormat.h"
#include "exchange/TrueKeyFormat.h"
#include "support/ImportSample.h"

#include <gtest/gtest.h>

// Formats that build each card from a whole line by its kind, or from a family of lines.
TEST(RecordKindFormats, SamplesConvertCardByCard) {
    // "No expiry" has no Expires field at all, while its empty PIN and Zip Code remain as empty
    // fields. TrueKey and RememBear diaries are expected as cards of type note. Norton reads two
    // files in one case, and the cards of both are compared as one list; the entry whose password
    // is "no title" is expected to be titled with its login, ann. In the SplashID case the fields
    // after Extra, the fourth, are named by their position, 5 to 8, and are kept although they are
    // empty. "Odd symbol" is expected without any symbol, colour or label.
    expectImportCases({
        {makeFormat<TrueKeyFormat>,
         {u"truekey/truekey_export.csv"_qs},
         {
             "Mail | labels:Logins | notes:Keep safe | Login(login)=ann | Password(password)=m1 | "
             "Website(website)=https://mail.example.com",
             "Diary | type:note | symbol:note | labels:Safe Notes | notes:Top secret",
             "Visa | symbol:credit_card | labels:Wallet | notes:Main card | Card Holder(text)=Ann Smith | "
             "Number(text)=4111111111111111 | Expiration(date)=2027-12-31 | Issued(text)=",
             "License | symbol:id | labels:Wallet | Number(text)=D123 | First Name(text)=Ann | Gender(text)=Male | "
             "Issued(text)=",
             "Misc | labels:Wallet | First Name(text)=Ann | Memo(text)=remember me",
         }},
        {makeFormat<RememBearFormat>,
         {u"remembear/remembear.csv"_qs},
         {
             "Mail | labels:Logins | notes:Keep safe | Login(login)=ann | Password(password)=m1 | "
             "Website(website)=https://mail.example.com",
             "Diary | type:note | symbol:note | labels:Secure Notes | notes:Dear diary",
             "Visa | symbol:credit_card | labels:Credit Cards | Type(text)=Visa | Card holder(text)=Ann Smith | "
             "Number(number)=4111111111111111 | CVV(pin)=123 | Expires(expiry)=12/2027 | PIN(pin)=4711 | Zip "
             "Code(number)=10115",
             "No expiry | symbol:credit_card | labels:Credit Cards | Type(text)=MC | Card holder(text)=Ann | "
             "Number(number)=5500000000000004 | CVV(pin)=999 | PIN(pin)= | Zip Code(number)=",
         }},
        {makeFormat<NortonIdentitySafeFormat>,
         {u"norton/vault.txt"_qs, u"norton/untitled.txt"_qs},
         {
             "Mail | Login(login)=ann | Password(password)=m1 | URL(website)=https://mail.example.com",
             "Ann | notes:Two<LF>lines | Name(text)=Ann | Company(text)=ACME",
             "ann | Login(login)=ann | Password(password)=no title",
         }},
        {makeFormat<SplashIDFormat>,
         {u"splashid/export.vid"_qs},
         {
             "Mail | symbol:web_site | color:blue | labels:Email | notes:Keep safe | User(login)=ann | "
             "Password(password)=m1 | URL(website)=https://mail.example.com | Extra(text)= | 5(text)= | 6(text)= | "
             "7(text)= | 8(text)=",
             "Odd symbol | User(login)=bob",
         }},
    });
}
