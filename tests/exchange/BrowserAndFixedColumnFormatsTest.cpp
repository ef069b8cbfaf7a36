/*
 * Converts password exports and compares the resulting cards as text, one line for each card. A
 * line starts with the title, followed by color, labels and notes where the card has them, then
 * the fields in order as name(type,role)=value, with the role left out when there is none and <LF>
 * for a line break. The first test reads sample files through a table of format, files and
 * expected lines; the second gives Chrome's format bytes directly, to vary the header.
 */
#include "exchange/AWalletFormat.h"
#include "exchange/AviraFormat.h"
#include "exchange/BlackBerryPasswordKeeperFormat.h"
#include "exchange/BraveFormat.h"
#include "exchange/ChromeFormat.h"
#include "exchange/CommonCsvFormat.h"
#include "exchange/DataGuardianFormat.h"
#include "exchange/EdgeFormat.h"
#include "exchange/FirefoxFormat.h"
#include "exchange/KeePassXFormat.h"
#include "exchange/KeeperFormat.h"
#include "exchange/OperaFormat.h"
#include "support/ImportSample.h"

#include <gtest/gtest.h>

// Browser password exports and the formats whose columns stand at fixed places.
TEST(BrowserAndFixedColumnFormats, SamplesConvertCardByCard) {
    expectImportCases({
        {makeFormat<ChromeFormat>,
         {u"chrome/Chrome Passwords.csv"_qs},
         {
             "mail.example.com | labels:Google Chrome | notes:kept out | "
             "Website(website,url)=https://mail.example.com/login | "
             "Login(login,username)=ann | Password(password,current-password)=m41l",
             "accounts.example.org | labels:Google Chrome | Website(website,url)=https://accounts.example.org/ | "
             "Login(login,username)=ann, jr | Password(password,current-password)=p,w\"q",
         }},
        {makeFormat<BraveFormat>,
         {u"brave/Brave Passwords.csv"_qs},
         {
             "brave.com | labels:Brave | Website(website,url)=https://brave.com/ | Login(login,username)=ann | "
             "Password(password,current-password)=b1",
         }},
        {makeFormat<EdgeFormat>,
         {u"edge/Microsoft Edge Passwords.csv"_qs},
         {
             "live.com | labels:Microsoft Edge | Website(website,url)=https://login.live.com/ | "
             "Login(login,username)=ann@outlook.com | Password(password,current-password)=e1",
         }},
        {makeFormat<OperaFormat>,
         {u"opera/Opera Passwords.csv"_qs},
         {
             "opera.com | labels:Opera | Website(website,url)=https://auth.opera.com/ | Login(login,username)=ann | "
             "Password(password,current-password)=o1",
         }},
        {makeFormat<FirefoxFormat>,
         {u"firefox/logins.csv"_qs},
         {
             "example.com | labels:Firefox | Website(website)=https://www.example.com | Login(login,username)=ann | "
             "Password(password,current-password)=f1",
             "files.example.net | labels:Firefox | Website(website)=ftp://files.example.net:21 | "
             "Login(login,username)=ftpuser | Password(password,current-password)=f2",
         }},
        {makeFormat<CommonCsvFormat>,
         {u"commoncsv/my_passwords.csv"_qs},
         {
             "Title | notes:Notes | Login(login,username)=Login | Password(password,current-password)=Password | "
             "Website(website,url)=URL | One-time password (2FA)(one_time_password,one-time-code)=OTP",
             "Mail | notes:Line one<LF>Line two | Login(login,username)=ann | Password(password,current-password)=m41l "
             "| Website(website,url)=https://mail.example.com | One-time password "
             "(2FA)(one_time_password,one-time-code)=otpauth://totp/Mail?secret=JBSWY3DP",
             "Quoted, title | Login(login,username)=bob | Password(password,current-password)= | Website(website,url)= "
             "| One-time password (2FA)(one_time_password,one-time-code)=",
         }},
        {makeFormat<KeePassXFormat>,
         {u"keepassx/keepassx.csv"_qs},
         {
             "Top | Login(login,username)=ann | Password(password,current-password)=t1 | Website(website,url)=",
             "Webmail | color:green | labels:Internet,Mail | notes:IMAP too | Login(login,username)=ann | "
             "Password(password,current-password)=w1 | Website(website,url)=https://mail.example.com",
             "Bank | color:yellow | labels:Banking | Login(login,username)=ann | "
             "Password(password,current-password)=b1 | Website(website,url)=https://bank.example",
         }},
        {makeFormat<KeeperFormat>,
         {u"keeper/keeper.csv"_qs},
         {
             "Jira | color:blue | labels:Work | notes:notes here | Login(login,username)=ann | "
             "Password(password,current-password)=j1 | Website(website,url)=https://jira.example.com | Security "
             "question(text)=Blue | TFC:Keeper(text)=otpauth://totp/Jira?secret=JBSWY3DP",
             "Home router | Login(login,username)=admin | Password(password,current-password)=r1 | "
             "Website(website,url)=http://192.168.0.1",
         }},
        {makeFormat<BlackBerryPasswordKeeperFormat>,
         {u"blackberry/passwordkeeper.csv"_qs},
         {
             "BB Site | notes:phone notes | Website(website,url)=https://bb.example.com | Login(login,username)=ann | "
             "Password(password,current-password)=k1",
         }},
        {makeFormat<AviraFormat>,
         {u"avira/avira.csv"_qs},
         {
             "Example | Website(website,url)=https://example.com | Login(login,username)=ann | Login(login,username)= "
             "| Password(password,current-password)=a1",
             "https://noname.example.org | Website(website,url)=https://noname.example.org | Login(login,username)=bob "
             "| Login(login,username)=bob2 | Password(password,current-password)=a2",
         }},
        {makeFormat<DataGuardianFormat>,
         {u"dataguardian/dataguardian.csv"_qs},
         {
             "Bank | notes:Branch 4 | Website(website,url)=https://bank.example | "
             "Password(password,current-password)=d1 | Login(login,username)=ann | Account Number(text)=DE44 1234",
         }},
        {makeFormat<AWalletFormat>,
         {u"awallet/Web Accounts.csv"_qs, u"awallet/Bank Accounts.csv"_qs},
         {
             "https://shop.example.com | color:blue | labels:Web Accounts | notes:Gift cards | Web "
             "Site(website)=https://shop.example.com | User Name(login)=ann | Password(password)=w1",
             "Big Bank | color:green | labels:Bank Accounts | Account Number(text)=DE44 1234 | PIN(pin)=4711",
         }},
    });
}

// Chrome's "note" column is found by its header: with it the notes arrive, line breaks and all;
// without it (older exports, or a fifth column of another name) nothing else changes.
TEST(BrowserAndFixedColumnFormats, ChromeNotesComeFromTheColumnItsHeaderNamesNote) {
    // One export with a single entry. The name appears in failure messages to tell the cases
    // apart.
    struct Case {
        const char *name;
        // The whole export as bytes: a header row, then one record.
        QByteArray data;
        // The complete expected line, so a stray field or an unwanted notes part fails the
        // comparison too.
        std::string card;
    };
    // In the first case the note is quoted, so its line break and comma belong to the value and it
    // arrives as "first<LF>second, third" instead of splitting the record. In the third the header
    // says "extra", so the "x" below it appears nowhere on the card. In the last the column is
    // there but empty, and the card has no notes part at all, just as with four columns.
    const std::vector<Case> cases{
        {"note column", "name,url,username,password,note\nA,https://a.example,ann,pw,\"first\nsecond, third\"\n",
         "A | labels:Google Chrome | notes:first<LF>second, third | Website(website,url)=https://a.example | "
         "Login(login,username)=ann | Password(password,current-password)=pw"},
        {"four columns", "name,url,username,password\nA,https://a.example,ann,pw\n",
         "A | labels:Google Chrome | Website(website,url)=https://a.example | Login(login,username)=ann | "
         "Password(password,current-password)=pw"},
        {"fifth column of another name", "name,url,username,password,extra\nA,https://a.example,ann,pw,x\n",
         "A | labels:Google Chrome | Website(website,url)=https://a.example | Login(login,username)=ann | "
         "Password(password,current-password)=pw"},
        {"empty note", "name,url,username,password,note\nA,https://a.example,ann,pw,\n",
         "A | labels:Google Chrome | Website(website,url)=https://a.example | Login(login,username)=ann | "
         "Password(password,current-password)=pw"},
    };
    for (const Case &c : cases) {
        // Made anew for each case, so a note column found in one header cannot carry over to the
        // next export.
        ChromeFormat chrome;
        // Converts from memory, which keeps header and expected card side by side in the table
        // without a sample file for each variant.
        const ImportSample sample = ImportSample::convertBytes(chrome, c.data);
        // Stops at a failed conversion, since comparing its cards would only hide the real cause
        // behind a second failure.
        ASSERT_TRUE(sample.ok) << c.name;
        // The whole list is compared, so the header row turning up as an extra card would fail
        // here as well.
        EXPECT_EQ(sample.cardLines(), std::vector<std::string>{c.card}) << c.name;
    }
}
