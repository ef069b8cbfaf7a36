/*
 * Checks what eight import formats make of sample files whose layout is known by position. Each
 * row of the table gives expectImportCases a format factory, a sample file and the cards expected
 * from it as text. The samples cover quoted line breaks, empty and stray columns, a card without a
 * title and letters outside ASCII. The rows don't depend on one another, so a mismatch concerns
 * the format of its own row.
 */
#include "exchange/OISafeFormat.h"
#include "exchange/PasswordSafeAppFormat.h"
#include "exchange/PasswordWalletFormat.h"
#include "exchange/PasswordsPlusFormat.h"
#include "exchange/PwSafeFormat.h"
#include "exchange/RhythmPasswordSafeFormat.h"
#include "exchange/TinyPasswordFormat.h"
#include "exchange/UPMFormat.h"
#include "support/ImportSample.h"

#include <gtest/gtest.h>

// Formats whose main columns stand at fixed places, with their delimiters and encodings.
TEST(FixedColumnFormats, SamplesConvertCardByCard) {
    // Expected texts are UTF-8, so "Caf\xC3\xA9" ends in one accented letter written as two bytes.
    // The literal is split after the last \xA9 because a hex escape takes as many hex digits as
    // follow: the next letter "e" would be read as part of it. A column with a value but no name
    // becomes "(text)=value", with nothing before the bracket. The card that starts with a blank
    // and a bar has an empty title. Line breaks inside notes are written as <LF>, and empty
    // columns stay visible in some formats, as in "PIN(pin)=".
    expectImportCases({
        {makeFormat<OISafeFormat>,
         {u"oisafe/oisafe.csv"_qs},
         {
             "Mail | color:blue | labels:Business | notes:Two<LF>lines | Website(website,url)=https://mail.example.com "
             "| Login(login,username)=ann | Password(password,current-password)=m1",
         }},
        {makeFormat<PasswordSafeAppFormat>,
         {u"passwordsafeapp/passwordsafe.csv"_qs},
         {
             "Bank | color:blue | labels:Finance | Login(login,username)=ann | Password(password,current-password)=b1 "
             "| Website(website,url)=https://bank.example | PIN(pin)=4711 | Security question(text)=Blue",
             "Empty extras | Login(login,username)= | Password(password,current-password)= | Website(website,url)= | "
             "PIN(pin)= | Security question(text)=",
             "With stray | Login(login,username)=bob | Password(password,current-password)= | Website(website,url)= | "
             "PIN(pin)= | (text)=value | Security question(text)=",
         }},
        {makeFormat<PasswordsPlusFormat>,
         {u"passwordsplus/passwordsplus.csv"_qs},
         {
             "Mail | color:blue | labels:Email | notes:Keep safe | User(login)=ann | Password(password)=m1",
             "Bank | color:green | labels:Finance | Account(text)=123",
         }},
        {makeFormat<PasswordWalletFormat>,
         {u"passwordwallet/passwordwallet.txt"_qs},
         {
             "Mail | color:blue | labels:Email | notes:line one<LF>line two | "
             "Website(website,url)=https://mail.example.com | Login(login,username)=ann | "
             "Password(password,current-password)=m1",
         }},
        {makeFormat<PwSafeFormat>,
         {u"pwsafe/pwsafe.txt"_qs},
         {
             "Mail | color:green | labels:Work,Internet | notes:First<LF>Second | Login(login,username)=ann | "
             "Password(password,current-password)=m1 | Website(website,url)=https://mail.example.com | "
             "E-mail(email)=ann@example.com",
             "com | color:purple | labels:mail,example | Login(login,username)=bob | "
             "Password(password,current-password)=b1 | Website(website,url)=",
             " | labels:NoTitle | Login(login,username)=carl | Password(password,current-password)=c1 | "
             "Website(website,url)=",
         }},
        {makeFormat<RhythmPasswordSafeFormat>,
         {u"rhythm/passwordsafe.csv"_qs},
         {
             "Bank | symbol:money | color:blue | labels:Finance | notes:Branch 4 | Username(login)=ann",
             "Odd | PIN(pin)=1234",
         }},
        {makeFormat<TinyPasswordFormat>,
         {u"tinypassword/tinypassword.csv"_qs},
         {
             "Mail | notes:Keep safe | Website(website,url)=https://mail.example.com | Login(login,username)=ann | "
             "Password(password,current-password)=m1",
         }},
        {makeFormat<UPMFormat>,
         {u"upm/upm_export.csv"_qs},
         {
             "Caf\xC3\xA9 | notes:Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
             "e | Login(login,username)=ann | Password(password,current-password)=m1 | "
             "Website(website,url)=https://cafe.example.com",
         }},
    });
}
