/*
 * Tests two importers that read plain text line by line, where blank lines, headings and the end
 * of the text decide when a card is complete. The input is written out in each test and passed
 * through convertImport, and the cards, labels and notes of the result are compared. Small tables
 * of cases cover the ways a card can end. One test reuses a format object for two imports, because
 * nothing from the first may reach the second.
 */
#include "exchange/EWalletFormat.h"
#include "exchange/StickyPasswordFormat.h"
#include "support/ImportConversion.h"

#include <gtest/gtest.h>

TEST(EWalletFormat, CategoryCardFieldsAndSymbol) {
    EWalletFormat format;
    // The blanks after "Money", around "Savings" and after the title are there to be trimmed. The
    // empty line at the end closes the card.
    const ImportConversion result = convertImport(format, "Category: Money \n"
                                                          "\n"
                                                          "Card  Savings \n"
                                                          "Bank Name: First Bank\n"
                                                          "Account Number: 12345\n"
                                                          "PIN2: 99\n"
                                                          "Passport No.: X1\n"
                                                          "\n");
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(result.cards().size(), 1);
    // Holding the pointer itself means that the reference taken from it does not depend on the
    // list returned by cards().
    const XCardPtr cardPtr = result.cards()[0];
    const XCard &card = *cardPtr;
    EXPECT_EQ(card.title(), u"Savings"_qs);
    // No line of the text states a symbol, so the format has to work it out. The later field about
    // a passport must not change it from bank.
    EXPECT_EQ(card.symbol(), u"bank"_qs);
    EXPECT_EQ(fieldTexts(card), (QStringList{u"Bank Name=First Bank"_qs, u"Account Number=12345"_qs, u"PIN2=99"_qs,
                                             u"Passport No.=X1"_qs}));
    EXPECT_EQ(result.labelNames(card), QStringList{u"Money"_qs});
    EXPECT_EQ(card.color(), format.colorOfLabel(card.labelIds().first()));
}

TEST(EWalletFormat, HowCardsEnd) {
    struct Case {
        const char *name;
        QByteArray data;
        QStringList titles;
        QStringList notes;
    };
    // Notes follow other rules than fields: a blank line inside them does not end the card. In the
    // last case the lines "hello", "more" and an empty one are joined to "hello\nmore\n", so the
    // blank line before Card B survives as a trailing line break. A Text line with nothing after
    // it gives empty notes, and the next Card line starts a new card.
    const QList<Case> cases{
        // Fields up to the very end, without a final line break: the card is kept and the end of
        // the file adds no field to it.
        {"no final newline", "Card A\nUser Name: ann", {u"A"_qs}, {QString()}},
        {"final newline", "Card A\nUser Name: ann\n", {u"A"_qs}, {QString()}},
        {"notes to the end", "Card A\nCard Notes\nline 1\n\nline 2", {u"A"_qs}, {u"line 1\n\nline 2"_qs}},
        {"text line then card", "Card A\nText \nCard B\nURL: x\n\n", {u"A"_qs, u"B"_qs}, {QString(), QString()}},
        {"text line with notes",
         "Card A\nText hello\nmore\n\nCard B\n\n",
         {u"A"_qs, u"B"_qs},
         {u"hello\nmore\n"_qs, QString()}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EWalletFormat format;
        const ImportConversion result = convertImport(format, c.data);
        QStringList titles;
        QStringList notes;
        for (const XCardPtr &card : result.cards()) {
            titles << card->title();
            notes << card->notes();
        }
        // Comparing whole lists also catches a card too many or too few, which a check of single
        // cards could miss.
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(notes, c.notes);
        // Only the first case looks at the fields, to show that its last line is stored once and
        // nothing is added after it. The test for an empty list keeps the index valid if the
        // import gave no card.
        if (!result.cards().isEmpty() && QByteArray(c.name) == "no final newline") {
            EXPECT_EQ(fieldTexts(*result.cards()[0]), QStringList{u"User Name=ann"_qs});
        }
    }
}

TEST(EWalletFormat, BlankCategoryKeepsTheLabelAndANewRunForgetsIt) {
    // Both imports must use this one object; with a fresh one for the second, the check for a
    // leftover label would prove nothing.
    EWalletFormat format;
    // The second category line holds only blanks and so does not replace Work.
    const ImportConversion first = convertImport(format, "Category: Work\nCategory:    \nCard A\nURL: u\n\n");
    ASSERT_EQ(first.cards().size(), 1);
    EXPECT_EQ(first.labelNames(*first.cards()[0]), QStringList{u"Work"_qs});
    // A later run without a category line must not file its cards under the earlier run's label.
    const ImportConversion second = convertImport(format, "Card B\nURL: u\n\n");
    ASSERT_EQ(second.cards().size(), 1);
    EXPECT_TRUE(second.cards()[0]->labelIds().isEmpty());
    EXPECT_TRUE(second.labels().isEmpty());
}

TEST(TextFormats, TextThatIsNotUtf8Fails) {
    EWalletFormat eWallet;
    StickyPasswordFormat sticky;
    // The element type is spelled out because the two addresses have different pointer types, from
    // which no common list type can be deduced.
    for (ImportFormat *format : std::initializer_list<ImportFormat *>{&eWallet, &sticky}) {
        // Neither 0xff nor 0xfe can occur in UTF-8. The valid line after them must not rescue the
        // import: it fails as a whole, with a message and without cards.
        const ImportConversion result = convertImport(*format, "Card \xff\xfe\nURL: x\n\n");
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.description.isEmpty());
        EXPECT_TRUE(result.cards().isEmpty());
    }
}

TEST(StickyPasswordFormat, AccountsMemosAndIdentities) {
    StickyPasswordFormat format;
    // The memo is placed last and contains a line that looks like the start of an account. Inside
    // a memo such a line is plain text, and so is a blank line, so the memo runs to the end of the
    // input.
    const ImportConversion result = convertImport(format, "My Web Accounts\n"
                                                          "\n"
                                                          "Account name: Mail\n"
                                                          "Login: ann\n"
                                                          "Password: pw\n"
                                                          "Empty: \n"
                                                          "\n"
                                                          "My Identities\n"
                                                          "Identity name: Me\n"
                                                          "First name: Ann\n"
                                                          "My Secure Memos\n"
                                                          "Secure memo name: Memo\n"
                                                          "Account name: is text\n"
                                                          "\n"
                                                          "last");
    ASSERT_TRUE(result.ok);
    const QList<XCardPtr> cards = result.cards();
    // The identity gives no card, and its heading gives no label, which is why two labels are
    // expected at the end for three headings.
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0]->title(), u"Mail"_qs);
    EXPECT_EQ(cards[0]->symbol(), u"web_site"_qs);
    // "Empty: " has the colon and the blank after it, so it counts as a field with an empty value.
    EXPECT_EQ(fieldTexts(*cards[0]), (QStringList{u"Login=ann"_qs, u"Password=pw"_qs, u"Empty="_qs}));
    EXPECT_EQ(result.labelNames(*cards[0]), QStringList{u"My Web Accounts"_qs});
    EXPECT_EQ(cards[1]->title(), u"Memo"_qs);
    EXPECT_EQ(cards[1]->symbol(), u"note"_qs);
    EXPECT_EQ(cards[1]->notes(), u"Account name: is text\n\nlast"_qs);
    EXPECT_EQ(result.labelNames(*cards[1]), QStringList{u"My Secure Memos"_qs});
    // The end of the file makes no label of its own.
    EXPECT_EQ(result.labels().size(), 2);
}

TEST(StickyPasswordFormat, AccountEndings) {
    struct Case {
        const char *name;
        QByteArray data;
        int cards;
    };
    // The separator is a colon followed by a blank. "Login:" lacks the blank, so the third case
    // loses its account, unlike a line such as "Empty: ". The end of the text, on the other hand,
    // completes an account just as a blank line does.
    const QList<Case> cases{
        {"fields to the very end", "Account name: A\nLogin: x", 1},
        // The account is dropped; the bookmark after it is kept.
        {"category right after fields discards", "Account name: A\nLogin: x\nMy Bookmarks\nBookmark name: B\n\n", 1},
        {"line without separator discards", "Account name: A\nLogin:\n\n", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StickyPasswordFormat format;
        const ImportConversion result = convertImport(format, c.data);
        EXPECT_EQ(result.cards().size(), c.cards);
        // The category line that ends an account unfinished is not taken as a category either, and
        // no label is made for a file whose only category line is the end of the file.
        if (c.cards == 1) {
            // In the second case the remaining card is the bookmark, and it has no label because
            // the heading before it was used up in ending the account.
            EXPECT_TRUE(result.cards()[0]->labelIds().isEmpty());
        }
    }
}
