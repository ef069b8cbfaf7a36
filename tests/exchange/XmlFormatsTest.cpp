/*
 * Feeds XML text to eight importers and checks the titles, symbols, notes, fields and labels of
 * the cards they build. Each test calls convertImport and then compares fields in document order,
 * with fieldTexts giving name=value and fieldTypes giving the matching types at the same
 * positions. Most samples mix ordinary elements with odd ones, such as unknown types, short
 * attributes or entries that must be left out. Where cards are indexed, their number is asserted
 * first, since a failed ASSERT leaves the test before a bad index is used.
 */
#include "exchange/HandySafeFormat.h"
#include "exchange/KeePassFormat.h"
#include "exchange/Keepass2AndroidFormat.h"
#include "exchange/NSWalletFormat.h"
#include "exchange/PassdroidFormat.h"
#include "exchange/PocketFormat.h"
#include "exchange/SafePlusFormat.h"
#include "exchange/SafeWallet3Format.h"
#include "foundation/MiscUtils.h"
#include "support/ImportConversion.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// Builds the expected date text with the project's own helper, so the tests do not fix how a date
// is written. The time is midnight in the local zone, because a QDateTime made without a zone is
// local.
QString localDate(int year, int month, int day) {
    return MiscUtils::dateStringFromDate(QDateTime(QDate(year, month, day), QTime(0, 0)));
}

// A KeePass 2 export as the KeePass family writes it: metadata, a root group with a subgroup, entry
// history, attachments and custom data.
const QByteArray keePassExport = R"(<?xml version="1.0" encoding="utf-8" standalone="yes"?>
<KeePassFile>
  <Meta><Generator>KeePass</Generator><DatabaseName>Mine</DatabaseName>
    <CustomData><Item><Key>plugin</Key><Value>on</Value></Item></CustomData></Meta>
  <Root>
    <Group>
      <UUID>AAAA</UUID><Name>Root</Name><IconID>48</IconID>
      <Entry>
        <UUID>BBBB</UUID><IconID>37</IconID>
        <String><Key>Notes</Key><Value>first line
second &amp; last</Value></String>
        <String><Key>Password</Key><Value ProtectInMemory="True">s3cret</Value></String>
        <String><Key>Title</Key><Value>Bank</Value></String>
        <String><Key>URL</Key><Value>https://bank.example</Value></String>
        <String><Key>UserName</Key><Value>ann</Value></String>
        <String><Key>Favourite colour</Key><Value>42</Value></String>
        <Binary><Key>scan.pdf</Key><Value Ref="0" /></Binary>
        <CustomData><Item><Key>KPXC_x</Key><Value>y</Value></Item></CustomData>
        <History>
          <Entry><UUID>BBBB</UUID><String><Key>Title</Key><Value>Old bank</Value></String>
            <String><Key>Password</Key><Value>old</Value></String></Entry>
        </History>
      </Entry>
      <Group>
        <UUID>CCCC</UUID><Name>Mail</Name>
        <Entry><String><Key>Title</Key><Value>Inbox</Value></String><String><Key>Notes</Key><Value /></String></Entry>
        <Entry><IconID>69</IconID><String><Key>UserName</Key><Value>bob</Value></String></Entry>
      </Group>
      <Entry><IconID>-1</IconID><String><Key>Title</Key><Value>After</Value></String></Entry>
    </Group>
    <DeletedObjects />
  </Root>
</KeePassFile>
)";

} // namespace

TEST(XmlFormats, KeePassGroupsBecomeNestedLabelsAndStringsFields) {
    // The sample has five Entry elements but only four become cards, as the one inside History is
    // an older state of its parent. Cards come in document order, so the two from the subgroup
    // stand between "Bank" and "After".
    KeePassFormat format;
    const ImportConversion result = convertImport(format, keePassExport);
    ASSERT_TRUE(result.ok) << result.error.description.toStdString();
    const QList<XCardPtr> cards = result.cards();
    ASSERT_EQ(cards.size(), 4);

    const XCard &bank = *cards[0];
    EXPECT_EQ(bank.title(), u"Bank"_qs);
    EXPECT_EQ(bank.notes(), u"first line\nsecond & last"_qs);
    EXPECT_EQ(bank.symbol(), u"bank"_qs);
    // History, attachment keys and custom data add nothing; Title and Notes are no fields.
    EXPECT_EQ(fieldTexts(bank), (QStringList{u"Password=s3cret"_qs, u"URL=https://bank.example"_qs, u"UserName=ann"_qs,
                                             u"Favourite colour=42"_qs}));
    // The value 42 does not make a field numeric: a string with an unknown key is text whatever it
    // holds.
    EXPECT_EQ(fieldTypes(bank), (QStringList{u"password"_qs, u"website"_qs, u"login"_qs, u"text"_qs}));
    EXPECT_EQ(result.labelNames(bank), QStringList{u"Root"_qs});

    // Subgroup cards carry both labels, the inner one's colour; an empty Notes string adds nothing.
    const XCard &inbox = *cards[1];
    EXPECT_EQ(inbox.title(), u"Inbox"_qs);
    EXPECT_TRUE(inbox.fields().isEmpty());
    EXPECT_EQ(result.labelNames(inbox), (QStringList{u"Root"_qs, u"Mail"_qs}));
    // Label ids run from the outer group to the inner one, so the last id is that of Mail. The
    // next check also needs Root and Mail to have been given different colours.
    EXPECT_EQ(inbox.color(), format.colorOfLabel(inbox.labelIds().last()));
    EXPECT_NE(inbox.color(), bank.color());

    // Icon numbers outside the table give no symbol; a card after the subgroup is only in Root.
    EXPECT_EQ(cards[2]->title(), QString());
    EXPECT_EQ(cards[2]->symbol(), defaultCardSymbol());
    EXPECT_EQ(cards[3]->title(), u"After"_qs);
    EXPECT_EQ(cards[3]->symbol(), defaultCardSymbol());
    EXPECT_EQ(result.labelNames(*cards[3]), QStringList{u"Root"_qs});
    // Root is on all four cards but exists once: a group makes one label that its cards share.
    EXPECT_EQ(result.labels().size(), 2);
}

TEST(XmlFormats, DeeplyNestedElementsConvertWithoutExhaustingTheStack) {
    // Builds 30000 groups, each inside the one before, around a single entry. A reader that called
    // itself for each level would need as many nested calls and could run out of stack. Both loops
    // must have the same count, or the XML would be malformed and the import would fail for
    // another reason.
    QByteArray data = "<KeePassFile><Root>";
    for (int i = 0; i < 30000; ++i)
        data += "<Group><Name>g</Name>";
    data += "<Entry><String><Key>Title</Key><Value>Deep</Value></String></Entry>";
    for (int i = 0; i < 30000; ++i)
        data += "</Group>";
    data += "</Root></KeePassFile>";
    KeePassFormat format;
    const ImportConversion result = convertImport(format, data);
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(result.cards().size(), 1);
    EXPECT_EQ(result.cards().first()->title(), u"Deep"_qs);
}

TEST(XmlFormats, MalformedXmlFailsWithTheParserError) {
    KeePassFormat format;
    // Root is closed while Group is still open, so the tags do not match.
    const ImportConversion result = convertImport(format, "<KeePassFile><Root><Group></Root>");
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.description.isEmpty());
}

TEST(XmlFormats, Keepass2AndroidLeavesOutTemplates) {
    Keepass2AndroidFormat format;
    // Both entries have a string whose key starts with _etm_. Only _etm_template makes the entry a
    // template, which is dropped with all its fields; in "Real" the other key is merely left out
    // of the fields.
    const ImportConversion result = convertImport(format, R"(<KeePassFile><Root><Group><Name>G</Name>
        <Entry><String><Key>Title</Key><Value>Tpl</Value></String><String><Key>_etm_template</Key><Value>1</Value></String>
               <String><Key>Pin</Key><Value>1</Value></String></Entry>
        <Entry><String><Key>Title</Key><Value>Real</Value></String><String><Key>_etm_title_x</Key><Value>t</Value></String>
               <String><Key>UserName</Key><Value>ann</Value></String></Entry>
        </Group></Root></KeePassFile>)");
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(result.cards().size(), 1);
    EXPECT_EQ(result.cards()[0]->title(), u"Real"_qs);
    // The order of elements plays no part here: _etm_title_x stands before UserName and is skipped
    // without ending the entry.
    EXPECT_EQ(fieldTexts(*result.cards()[0]), QStringList{u"UserName=ann"_qs});
}

TEST(XmlFormats, HandySafeFoldersTypesAndTheSkippedFolder) {
    HandySafeFormat format;
    // The types cover a number, a hidden value and a word that is no type: 1 is expected as
    // number, 6 as password and x as plain text. The Note element supplies the card's notes and
    // does not become a field.
    const ImportConversion result = convertImport(format, R"(<HandySafe>
        <Folder name="Bank" id="99"><Card name="Visa" icon="33"><Field name="Number" type="1">4111</Field>
            <Field name="Code" type="6">123</Field><Field name="When" type="x">soon</Field><Note>call first</Note></Card></Folder>
        <Folder name="Templates" id="100"><Card name="Hidden"><Field name="a">b</Field></Card></Folder>
        <Folder name="Web"><Card name="Site" icon="abc"/></Folder>
        </HandySafe>)");
    ASSERT_TRUE(result.ok);
    const QList<XCardPtr> cards = result.cards();
    // The XML has three cards, and "Hidden" is the one left out.
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0]->title(), u"Visa"_qs);
    EXPECT_EQ(cards[0]->symbol(), u"visa"_qs);
    EXPECT_EQ(cards[0]->notes(), u"call first"_qs);
    EXPECT_EQ(fieldTypes(*cards[0]), (QStringList{u"number"_qs, u"password"_qs, u"text"_qs}));
    EXPECT_EQ(result.labelNames(*cards[0]), QStringList{u"Bank"_qs});
    // Folders one after the other: the second folder's card has only its own label. The folder with
    // id 100 still gives its label, but none of its cards.
    EXPECT_EQ(result.labelNames(*cards[1]), QStringList{u"Web"_qs});
    EXPECT_EQ(cards[1]->symbol(), defaultCardSymbol()); // icon "abc" reads as 0, an empty entry
    EXPECT_EQ(result.labels().size(), 3);
}

TEST(XmlFormats, PocketGroupIconCarriesOverAndHiddenFieldsArePasswords) {
    PocketFormat format;
    // The groups differ in their icon attribute: one is complete, one is absent and one is shorter
    // than the word icon that the first starts with.
    const ImportConversion result = convertImport(format, R"(<pocket>
        <group title="People" icon="icon12"><entry title="Ann" notes="friend">
            <field title="Secret" value="x" hidden="true"/><field title="Phone" value="1" hidden="false"/></entry></group>
        <group title="More"><entry title="Bob"/></group>
        <group title="Odd" icon="ic"><entry title="Cid"/></group>
        </pocket>)");
    ASSERT_TRUE(result.ok);
    const QList<XCardPtr> cards = result.cards();
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(cards[0]->symbol(), u"user"_qs);
    EXPECT_EQ(cards[0]->notes(), u"friend"_qs);
    EXPECT_EQ(fieldTypes(*cards[0])[0], u"password"_qs);
    // The field has a hidden attribute too, but with the value false, so its mere presence must
    // not make a password.
    EXPECT_NE(fieldTypes(*cards[0])[1], u"password"_qs);
    // Bob's group has no icon and takes over the symbol of the group before it.
    EXPECT_EQ(cards[1]->symbol(), u"user"_qs);
    // A short icon attribute fails nothing.
    EXPECT_EQ(cards[2]->title(), u"Cid"_qs);
}

TEST(XmlFormats, SafePlusDatesNotesAndDescriptions) {
    SafePlusFormat format;
    // Here an empty hidden attribute is enough to make Code a password, unlike in the Pocket
    // format, where the value counts. The last field's title is the Russian word for notes, so its
    // value goes to the card's notes.
    const ImportConversion result = convertImport(format, R"(<safe><folder title="F">
        <card title="Passport" description="blue one">
          <field title="Issued" type="datetime">0</field><field title="Count" type="numeric">3</field>
          <field title="Code" hidden="">9</field><field title="Примечания">keep safe</field></card>
        </folder></safe>)");
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(result.cards().size(), 1);
    const XCardPtr cardPtr = result.cards()[0];
    const XCard &card = *cardPtr;
    EXPECT_EQ(card.notes(), u"keep safe"_qs);
    // The description attribute comes first, as a field named after the attribute. The datetime
    // value 0 is expected as 1 January 1970, the start of Unix time.
    EXPECT_EQ(fieldTexts(card), (QStringList{u"description=blue one"_qs, u"Issued="_qs + localDate(1970, 1, 1),
                                             u"Count=3"_qs, u"Code=9"_qs}));
    // mid(1) skips the description, whose type is not checked.
    EXPECT_EQ(fieldTypes(card).mid(1), (QStringList{u"date"_qs, u"number"_qs, u"password"_qs}));
}

TEST(XmlFormats, NSWalletTypesDatesAndFolderItems) {
    NSWalletFormat format;
    // The first item is marked as a folder and must give no card, even though it has a field of
    // its own.
    const ImportConversion result = convertImport(format, R"(<nswallet>
        <item name="Folder" folder="true" icon="x"><field label="a" type="USER" value="b"/></item>
        <item name="Card" folder="false" icon="credit">
          <field label="Expires" type="EXPD" value="20251231"/><field label="Short" type="DATE" value="2025123"/>
          <field label="Number" type="CARD" value="4111"/><field label="Odd" type="ZZZZ" value="v"/></item>
        </nswallet>)");
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(result.cards().size(), 1);
    const XCardPtr cardPtr = result.cards()[0];
    const XCard &card = *cardPtr;
    // The icon name credit is expected to give no symbol of its own, so the default stays.
    EXPECT_EQ(card.symbol(), defaultCardSymbol());
    // 20251231 has eight digits and is read as year, month and day. 2025123 has only seven, so it
    // is kept as it was written, yet its field still has the type date. The unknown type ZZZZ
    // falls back to text.
    EXPECT_EQ(fieldTexts(card), (QStringList{u"Expires="_qs + localDate(2025, 12, 31), u"Short=2025123"_qs,
                                             u"Number=4111"_qs, u"Odd=v"_qs}));
    EXPECT_EQ(fieldTypes(card), (QStringList{u"date"_qs, u"date"_qs, u"number"_qs, u"text"_qs}));
}

TEST(XmlFormats, UnregisteredSafeWallet3AndPassdroid) {
    SafeWallet3Format safeWallet;
    // A card takes values from two places here: the Username attribute becomes a field ahead of
    // those made from child elements. The Caption of a child gives the field its name, except for
    // the T257 element, whose text becomes the notes.
    const ImportConversion wallet = convertImport(safeWallet, R"(<SafeWallet><T3 Caption="Money">
        <T4 Caption="Account" Icon="5" Username="ann"><T261 Caption="Opened">20200102</T261>
          <T263 Caption="PIN">1234</T263><T257 Caption="Note">call</T257></T4></T3></SafeWallet>)");
    ASSERT_TRUE(wallet.ok);
    ASSERT_EQ(wallet.cards().size(), 1);
    EXPECT_EQ(wallet.cards()[0]->symbol(), u"bank"_qs);
    EXPECT_EQ(wallet.cards()[0]->notes(), u"call"_qs);
    // 20200102 is read as 2 January 2020 and then written like any other date.
    EXPECT_EQ(fieldTexts(*wallet.cards()[0]),
              (QStringList{u"Username=ann"_qs, u"Opened="_qs + localDate(2020, 1, 2), u"PIN=1234"_qs}));
    // The type of Username, at position 0, is left unchecked.
    EXPECT_EQ(fieldTypes(*wallet.cards()[0]).mid(1), (QStringList{u"date"_qs, u"password"_qs}));

    PassdroidFormat passdroid;
    // The system's name becomes the title and note becomes the notes. The other elements turn into
    // fields that bear the element names unchanged, in lower case.
    const ImportConversion droid = convertImport(passdroid, R"(<passwords><system name="Mail">
        <username>ann</username><password>pw</password><url>mail.example</url><note>n</note></system></passwords>)");
    ASSERT_EQ(droid.cards().size(), 1);
    EXPECT_EQ(droid.cards()[0]->title(), u"Mail"_qs);
    EXPECT_EQ(droid.cards()[0]->notes(), u"n"_qs);
    EXPECT_EQ(fieldTexts(*droid.cards()[0]),
              (QStringList{u"username=ann"_qs, u"password=pw"_qs, u"url=mail.example"_qs}));
}
