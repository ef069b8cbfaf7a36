/*
 * Checks three importers for successive export layouts against one sample file each. All cases go
 * through expectImportCases in a single table, so a card is described by the same kind of text
 * line in each of them, and the order of the lines is the order of the cards.
 */
#include "exchange/MSecureFormat4.h"
#include "exchange/MSecureFormat5.h"
#include "exchange/MSecureFormat6.h"
#include "support/ImportSample.h"

#include <gtest/gtest.h>

// Three generations of one program: named value columns by record type (any of ten languages), and
// self-describing "name|type|value" cells.
TEST(MSecureFormats, SamplesConvertCardByCard) {
    // Empty columns stay as fields, as in Nick Name(text)= of the card "Me". A value beyond the
    // named columns is kept under an empty name, which gives (text)=extra value. "Rocket" has
    // numbered names instead, and its Warp\\ndrive is a backslash and an n in the card, not a line
    // break, which would show as <LF>. In the third case the brackets can hold an autofill hint
    // after the type, such as cc-number in (number,cc-number). "Old thing" is a card with a title
    // alone.
    expectImportCases({
        {makeFormat<MSecureFormat4>,
         {u"msecure4/msecure_export.csv"_qs},
         {
             "Visa | symbol:credit_card | color:blue | labels:Finance | notes:Main card<LF>Keep safe | Card "
             "No.(text)=4111111111111111 | Expiration Date(date)=12/27 | Name(text)=Ann Smith | PIN(pin)=1234 | "
             "Bank(text)=Big Bank | Security Code(text)=321",
             "Me | symbol:user | color:green | labels:Personal | First Name(text)=Ann | Last Name(text)=Smith | Nick "
             "Name(text)= | Company(text)= | Title(text)= | Address(text)=Street 1",
             "Rocket | color:yellow | labels:Unfiled | Field 1(text)=Warp\\ndrive | Field 2(text)= | Field 3(text)=c",
             "Example | symbol:web_site | color:purple | labels:Web | URL(website)=https://example.com | "
             "Username(login)=ann | Password(password)=pw1 | (text)=extra value",
             "Plain note | color:purple | labels:Web | notes:A note | (text)=loose",
         }},
        {makeFormat<MSecureFormat5>,
         {u"msecure5/msecure5_export.csv"_qs},
         {
             "Diary | symbol:note | notes:Dear diary | (text)=stray",
             "Car | symbol:car | color:blue | labels:Work | License No.(text)=B-XY 123 | VIN(text)=VIN1 | "
             "Year(text)=2019 | Make(text)=Ford | Model(text)=Focus | Date Purchased(text)=2019-05-01 | Tire "
             "Size(text)=205/55",
             "Intranet | symbol:web_site | color:blue | labels:Work | Website(website)=https://intranet.example | "
             "Username(login)=ann | Password(password)=s3cret",
         }},
        {makeFormat<MSecureFormat6>,
         {u"msecure6/msecure6_export.csv"_qs},
         {
             "Bank | symbol:bank | color:green | labels:Finance,Family | notes:Branch notes<LF>second line | Account "
             "Number(number,cc-number)=DE44 5001 | PIN(pin,off)=1234 | Security Answer(secret,cc-csc)=blue | "
             "Website(website,url)=https://bank.example | One-time password "
             "(2FA)(one_time_password,one-time-code)=otpauth://totp/Bank?secret=JBSWY3DP",
             "Shopping list | type:note | notes:Milk and eggs",
             "Old thing",
             "Passport | symbol:passport | Expiration Date(expiry,off)=2030-01-01",
         }},
    });
}
