/*
 * Runs five importers over sample export files and checks the cards they yield against lines of
 * text. Each case joins a format factory, the sample to read and the expected cards in order, and
 * expectImportCases does the converting and comparing. A line starts with the title; symbol,
 * colour, labels and notes follow where the card has them, then the fields as name(type)=value.
 */
#include "exchange/AcrylicWalletFormat.h"
#include "exchange/BFoldersFormat.h"
#include "exchange/DataVaultFormat.h"
#include "exchange/MindWalletFormat.h"
#include "exchange/MoxierWalletFormat.h"
#include "support/ImportSample.h"

#include <gtest/gtest.h>

// Exports whose cards are made of sections, of several lines, or of positional pairs.
TEST(LayoutFormats, SamplesConvertCardByCard) {
    // Parts that a card lacks are left out of its line, so "Odd" stands for a card with a title
    // and nothing else. An empty field still counts: "Blank first" must end in URL(website)= with
    // no value. Acrylic values are expected under numbered names, Field 1 to Field 3. <LF> stands
    // for a line break inside a value.
    expectImportCases({
        {makeFormat<BFoldersFormat>,
         {u"bfolders/bfolders.csv"_qs},
         {
             "Mail | symbol:lock | color:green | labels:Personal,Email | notes:Keep, safe | User name(login)=ann | "
             "Password(password)=m1 | URL(website)=https://mail.example.com",
             "Blank first | symbol:lock | User name(login)=bob | Password(password)=b1 | URL(website)=",
             "Visa | symbol:credit_card | color:yellow | labels:Finance | Number(text)=4111111111111111 | "
             "Expires(date)=12/27",
             "Short | symbol:credit_card",
         }},
        {makeFormat<MindWalletFormat>,
         {u"mindwallet/exported.csv"_qs},
         {
             "Mail | color:blue | labels:Web | Login(login)=ann | Password(password)=m1 | "
             "URL(website)=https://mail.example.com",
             "Mail | color:green | labels:Bank | Login(login)=bank-ann",
         }},
        {makeFormat<MoxierWalletFormat>,
         {u"moxierwallet/moxier.csv"_qs},
         {
             "Mail | symbol:email | color:blue | labels:Email | notes:He said 'hi'<LF>second line, third | "
             "User(login)=ann | Port(text)=993",
             "Card | symbol:mastercard | color:green | labels:Finance | PIN(pin)=1234",
             "Odd",
         }},
        {makeFormat<AcrylicWalletFormat>,
         {u"acrylicwallet/acrylic.csv"_qs},
         {
             "Mail | notes:Keep safe | Field 1(text)=ann | Field 2(text)=m1 | Field 3(text)=https://mail.example.com",
             "Bare | notes:Only notes",
         }},
        {makeFormat<DataVaultFormat>,
         {u"datavault/datavault.csv"_qs},
         {
             "Mail | notes:Keep safe | Login(login)=ann | Password(password)=m1",
             "Bare",
             "Ends with value | notes:Login | Login(login)=bob",
         }},
    });
}
