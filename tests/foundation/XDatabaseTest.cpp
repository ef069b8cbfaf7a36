/*
 * Drives an XML item document from raw bytes through edits and back to bytes, and checks what a
 * reader of the result sees. Most tests parse a literal, change the document by item id, then
 * compare its items, its root tree or its written form. Small helpers flatten the document into
 * lists of strings or ids, so one comparison covers content, count and order together. Some tests
 * skip the database on one side and build or write trees with XParser, XElement and XWriter
 * directly. Written output is parsed again, and in two tests also given to libxml2, so the writer
 * is not judged by its own parser alone.
 */
#include "foundation/XDatabase.h"
#include "foundation/XGhostBuilder.h"
#include "foundation/XLabelBuilder.h"
#include "foundation/XOther.h"
#include "foundation/XParser.h"
#include "foundation/XWriter.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>

namespace {
// A failed parse is recorded but does not stop the caller, because EXPECT_TRUE is non-fatal and a
// helper that returns a value cannot use ASSERT. The test then goes on with whatever the new
// database holds.
XDatabase databaseFrom(const QByteArray &xml) {
    XDatabase database;
    Error error;
    EXPECT_TRUE(database.parseData(xml, &error)) << error.description.toStdString();
    return database;
}

// Gives one "name:title" string per item in document order. An element without a title still takes
// a place, so a bare label reads as "label:".
QStringList titles(const XDatabase &database) {
    QStringList result;
    for (const XItemPtr &item : database.allItems())
        result << item->element()->name() + QLatin1Char(':') + item->element()->stringValueForAttributeName(u"title");
    return result;
}

// Asks libxml2 directly, in its strict mode: without XML_PARSE_RECOVER a document that breaks the
// rules gives no tree. The flags forbid network access and keep parse errors off the console,
// since the caller prints the bytes itself.
bool isWellFormed(const QByteArray &xml) {
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context)
        return false;
    xmlDocPtr document = xmlCtxtReadMemory(context, xml.constData(), int(xml.size()), nullptr, nullptr,
                                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // Must be read before the context is freed. The document is owned separately from the context,
    // so both are freed, and xmlFreeDoc accepts the null left by a failed parse.
    const bool wellFormed = document && context->wellFormed;
    xmlFreeDoc(document);
    xmlFreeParserCtxt(context);
    return wellFormed;
}

// Searches depth first and stops at the first hit. An attribute value counts only if it starts
// with the prefix; one that has it further in does not.
bool containsReference(const XElement &element) {
    for (int i = 0; i < element.attributeCount(); ++i) {
        if (element.attributeValueAt(i).startsWith(XDatabase::localizedPrefix))
            return true;
    }
    for (const XElementPtr &child : element.elements()) {
        if (containsReference(*child))
            return true;
    }
    // Text is looked at only in elements without child elements, so text that stands beside child
    // elements is not searched.
    return element.elements().isEmpty() && element.text().startsWith(XDatabase::localizedPrefix);
}
} // namespace

TEST(XDatabase, NewDatabaseIsAnEmptyRoot) {
    XDatabase database;
    EXPECT_TRUE(database.allItems().isEmpty());
    EXPECT_EQ(database.data(), QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><database/>)"));
}

TEST(XDatabase, ItemOperationsTouchEveryElementWithTheId) {
    XDatabase database = databaseFrom(R"(<database>
<card id="7" title="a"/><label id="8"/><card id="7" title="b"/><card title="no id"/></database>)");
    // The line break after the root tag is text and gives no item. The element without an id is an
    // item like the others.
    EXPECT_EQ(titles(database), (QStringList{QStringLiteral("card:a"), QStringLiteral("label:"),
                                             QStringLiteral("card:b"), QStringLiteral("card:no id")}));
    EXPECT_EQ(database.itemsWithName(u"card").size(), 3);

    auto replacement = XLabelBuilder().setItemId(9).setName(QStringLiteral("new")).build();
    auto old = database.allItems().first();
    // The old item serves to name an id, not one element: both cards of id 7 are replaced,
    // including the second, which was never passed in.
    database.replaceOldItem(*old, *replacement);
    EXPECT_EQ(titles(database), (QStringList{QStringLiteral("label:"), QStringLiteral("label:"),
                                             QStringLiteral("label:"), QStringLiteral("card:no id")}));
    EXPECT_EQ(database.itemsWithName(u"label").size(), 3);
    const QList<XElementPtr> elements = database.root()->elements();
    // The ids 9, 8, 9 show that each replacement took the place of its old card, with the label of
    // id 8 still between them.
    EXPECT_EQ(XItem::itemIdForElement(*elements[0]), 9);
    EXPECT_EQ(XItem::itemIdForElement(*elements[1]), 8);
    EXPECT_EQ(XItem::itemIdForElement(*elements[2]), 9);

    database.deleteItemWithId(9);
    EXPECT_EQ(titles(database), (QStringList{QStringLiteral("label:"), QStringLiteral("card:no id")}));
    database.deleteItemWithId(0); // elements without id read id 0
    EXPECT_EQ(titles(database), QStringList{QStringLiteral("label:")});
    // An id that no element has leaves the document as it was.
    database.deleteItemWithId(12345);
    EXPECT_EQ(database.allItems().size(), 1);
}

TEST(XDatabase, GarbageLeavesTheDocumentAndReportsTheParserMessage) {
    XDatabase database = databaseFrom(R"(<database><card id="1" title="kept"/></database>)");
    // The last sample needs its explicit length of 3: it starts with a zero byte, where a plain C
    // string would end and become a second empty input.
    for (const QByteArray &garbage : {QByteArray("not xml at all"), QByteArray("<database><card></database>"),
                                      QByteArray(), QByteArray("\x00\x01\x02", 3)}) {
        Error error;
        EXPECT_FALSE(database.parseData(garbage, &error)) << garbage.toStdString();
        EXPECT_EQ(error.domain, XParser::errorDomain);
        EXPECT_TRUE(error.description.contains(QLatin1String("offset"))) << error.description.toStdString();
        // The same database goes through the whole loop, so this also shows that no earlier
        // failure left anything behind.
        EXPECT_EQ(titles(database), QStringList{QStringLiteral("card:kept")});
    }
    // The error argument may be left out, even when the parse fails.
    EXPECT_FALSE(database.parseData("<"));
}

// The name of the root is not checked on reading; its child elements become items whatever it is
// called.
TEST(XDatabase, AcceptsAnotherRootName) {
    XDatabase database = databaseFrom(R"(<other><card id="1"/><label id="2"/></other>)");
    EXPECT_EQ(database.allItems().size(), 2);
}

TEST(XDatabase, WritesWhatItReadsAndKeepsRoundTripDetails) {
    // The attributes stand in the order id, z, a, so a writer that sorted them would be noticed.
    // Line ends appear both raw and as references because the two are treated differently in
    // attributes and in text.
    const QByteArray xml = "<database>\n  <card id=\"1\" z=\"tab\tlf&#10;cr&#13;quote&quot;amp&amp;lt&lt;\" a=\"2\">"
                           "<notes>one\r\ntwo&#13;\nthree &gt; &lt; &amp;</notes>"
                           "<field name=\"\xF0\x9F\x94\x91 key\">   </field><!-- note --><?pi data?>"
                           "<notes><![CDATA[<raw> & ]]></notes></card>\n</database>";
    XDatabase database = databaseFrom(xml);
    const XElementPtr card = database.root()->elementWithName(u"card");
    ASSERT_TRUE(card);
    // A literal tab in an attribute is normalised to a space by any XML reader; references survive.
    EXPECT_EQ(card->attribute(u"z")->toString(), QStringLiteral("tab lf\ncr\rquote\"amp&lt<"));
    EXPECT_EQ(card->internedAttributeNameAt(0), XName::intern(u"id"));
    // The raw CR LF after "one" keeps its CR, where a standard XML reader would turn the pair into
    // a single LF. It therefore reads the same as the "&#13;" and line feed after "two".
    EXPECT_EQ(card->elementWithName(u"notes")->text(), QStringLiteral("one\r\ntwo\r\nthree > < &"));
    EXPECT_EQ(card->elementWithName(u"field")->text(), QStringLiteral("   "));
    EXPECT_EQ(card->elementWithName(u"field")->stringValueForAttributeName(u"name"),
              QString::fromUtf8("\xF0\x9F\x94\x91 key"));
    // The second notes element holds a CDATA section, which reads as ordinary text with its markup
    // characters intact.
    EXPECT_EQ(card->elementWithName(u"notes", 1)->text(), QStringLiteral("<raw> & "));
    // Children are counted with comments and processing instructions included: notes 0, field 1,
    // comment 2, instruction 3, second notes 4.
    EXPECT_EQ(card->childAt(2)->asOther()->value(), QStringLiteral(" note "));
    EXPECT_EQ(card->childAt(3)->asOther()->target(), QStringLiteral("pi"));

    const QByteArray written = database.data();
    // Line feed and CR must go out as references here, since a reader turns raw ones in an
    // attribute into spaces. The tab was already a space after the first read, so a space is
    // written.
    EXPECT_TRUE(written.contains("z=\"tab lf&#10;cr&#13;quote&quot;amp&amp;lt&lt;\" a=\"2\"")) << written.toStdString();
    // In text only the CR needs a reference: a raw CR LF would reach a standard reader as LF. Both
    // line ends now look alike, though the input spelled them differently.
    EXPECT_TRUE(written.contains("<notes>one&#13;\ntwo&#13;\nthree &gt; &lt; &amp;</notes>")) << written.toStdString();
    EXPECT_TRUE(written.contains("<!-- note --><?pi data?>"));
    EXPECT_TRUE(written.contains("<database>\n  <card"));

    XDatabase again = databaseFrom(written);
    // The first output may differ from the input, as with the CRs, but writing it again must
    // change nothing more.
    EXPECT_EQ(again.data(), written);
}

TEST(XDatabase, NeverExpandsDeclaredEntities) {
    // The entity is declared inside the document, so a reader that resolved entities would give
    // "exploded". Here the reference itself stays as literal text, in the attribute and in the
    // content.
    XDatabase database = databaseFrom(
        R"(<!DOCTYPE database [<!ENTITY boom "exploded">]><database><card title="&boom;">&boom;</card></database>)");
    const XElementPtr card = database.root()->elementWithName(u"card");
    EXPECT_EQ(card->stringValueForAttributeName(u"title"), QStringLiteral("&boom;"));
    EXPECT_EQ(card->text(), QStringLiteral("&boom;"));
}

namespace {
// Keeps document order and repeats, so an id held by two elements appears twice in the list.
QList<qint32> itemIds(const XDatabase &database) {
    QList<qint32> ids;
    for (const XItemPtr &item : database.allItems())
        ids << item->itemId();
    return ids;
}
} // namespace

// Edits find elements through an id index: it must follow every way the document changes.
TEST(XDatabase, EditsFindTheirElementsAfterEveryKindOfChange) {
    // Id 2 is shared by a label and a card that are not neighbours, and the time stamps of 5 are
    // there for the merge further down.
    XDatabase database = databaseFrom(R"(<database><card id="1" time_stamp="5"/><label id="2"/>)"
                                      R"(<card id="3" time_stamp="5"/><card id="2"/></database>)");
    const auto ghost = [](qint32 itemId) { return XGhostBuilder().setItemId(itemId).build(); };

    database.deleteItemWithId(2); // both elements of the id
    EXPECT_EQ(itemIds(database), (QList<qint32>{1, 3}));

    // One element put twice takes two places; each edit reaches both.
    const auto four = ghost(4);
    database.addItem(*four);
    database.addItem(*four);
    // Both places of the one shared element are replaced, and in position, which gives 1, 3, 5, 5.
    database.replaceOldItem(*four, *ghost(5));
    EXPECT_EQ(itemIds(database), (QList<qint32>{1, 3, 5, 5}));
    database.deleteItemWithId(5);
    EXPECT_EQ(itemIds(database), (QList<qint32>{1, 3}));

    // Merging replaces and appends elements; scoring replaces the card of id 3 (no autofill choice yet).
    const XDatabase incoming = databaseFrom(R"(<database><card id="1" time_stamp="9"/><ghost id="6"/></database>)");
    ASSERT_TRUE(database.mergeWithDatabase(incoming));
    EXPECT_TRUE(database.score());
    // Card 1 keeps its place, card 3 stays although the incoming document lacks it, and ghost 6 is
    // added at the end.
    EXPECT_EQ(itemIds(database), (QList<qint32>{1, 3, 6}));
    // Index 1 is the card of id 3, which scoring has just replaced. The three edits from here aim
    // at elements put in by scoring and merging, so an index still pointing at the earlier ones
    // would miss them.
    database.replaceOldItem(*database.allItems().at(1), *ghost(7));
    database.deleteItemWithId(1);
    database.deleteItemWithId(6);
    EXPECT_EQ(itemIds(database), QList<qint32>{7});

    // A copy shares the root until one of them changes; each keeps finding its own elements.
    XDatabase copy = database;
    // The first change after the copy is made on the copy and the second on the original. The copy
    // must end with 7 and 8 and the original with nothing, so neither edit may reach the other.
    copy.addItem(*ghost(8));
    database.deleteItemWithId(7);
    EXPECT_EQ(itemIds(copy), (QList<qint32>{7, 8}));
    EXPECT_TRUE(itemIds(database).isEmpty());
    copy.deleteItemWithId(8);
    EXPECT_EQ(itemIds(copy), QList<qint32>{7});

    // A new document replaces the index with the parse.
    ASSERT_TRUE(copy.parseData(R"(<database><card id="7"/><card id="9"/></database>)"));
    // Id 9 exists only in the newly parsed document, and id 7 is in both, so the delete must work
    // from the new elements.
    copy.deleteItemWithId(9);
    EXPECT_EQ(itemIds(copy), QList<qint32>{7});
}

// Deletes are done in one pass when the document is next read; what was put back in between stays.
TEST(XDatabase, AnElementDeletedAndPutBackTakesItsNewPlace) {
    XDatabase database = databaseFrom(R"(<database><card id="1"/><card id="2"/><card id="3"/></database>)");
    // Holding the item keeps its element alive after the delete, so the very same element can be
    // added again.
    const XItemPtr first = database.allItems().at(0);
    database.deleteItemWithId(1);
    database.deleteItemWithId(3);
    // Nothing reads the document between the deletes and these additions. Id 1 returns as the same
    // element and id 3 as a new ghost, so the pending deletes must drop the old places only: 1, 2,
    // 3 becomes 2, 1, 3.
    database.addItem(*first);
    database.addItem(*XGhostBuilder().setItemId(3).build());
    EXPECT_EQ(itemIds(database), (QList<qint32>{2, 1, 3}));
    database.deleteItemWithId(2);
    database.deleteItemWithId(1);
    // Writing is deliberately the first read after these deletes: data() has to carry them out
    // itself, without help from an earlier item list.
    EXPECT_FALSE(database.data().contains("id=\"1\""));
    EXPECT_EQ(itemIds(database), QList<qint32>{3});
}

TEST(XDatabase, RootSnapshotsSurviveLaterChanges) {
    XDatabase database = databaseFrom(R"(<database><card id="1"/></database>)");
    const XElementPtr snapshot = database.root();
    database.addItem(*XGhostBuilder().setItemId(2).build());
    database.deleteItemWithId(1);
    // Both counts are 1 but for different children: the snapshot still has card 1, while the
    // current root has only ghost 2. The lookup of the ghost tells them apart.
    EXPECT_EQ(snapshot->childCount(), 1);
    EXPECT_EQ(database.root()->childCount(), 1);
    EXPECT_TRUE(database.root()->elementWithName(u"ghost"));
}

TEST(XDatabase, PopulateLocalisesTheSeed) {
    XDatabase database;
    database.populate();
    const XElementPtr root = database.root();
    // The whole tree is searched, so a reference left in a nested field or its attributes fails
    // too.
    EXPECT_FALSE(containsReference(*root));
    QStringList templateTitles;
    for (const XElementPtr &card : root->elementsWithName(u"card")) {
        EXPECT_TRUE(card->boolValueForAttributeName(u"template"));
        templateTitles << card->stringValueForAttributeName(u"title");
    }
    // This and the field name below compare with English text, so they depend on the lookup giving
    // the English strings.
    EXPECT_TRUE(templateTitles.contains(QStringLiteral("Web Account")))
        << templateTitles.join(QLatin1Char(',')).toStdString();
    EXPECT_GE(root->elementsWithName(u"label").size(), 2);
    EXPECT_EQ(root->elementWithName(u"card")->elementWithName(u"field")->stringValueForAttributeName(u"name"),
              QStringLiteral("Number"));
}

TEST(XDatabase, LocalisesOnlyStringReferences) {
    EXPECT_EQ(XDatabase::localizedString(QStringLiteral("@string/login_field")), QStringLiteral("Login"));
    // An unknown key falls back to the key without its prefix, so the reader sees "no_such_key"
    // and not the raw reference.
    EXPECT_EQ(XDatabase::localizedString(QStringLiteral("@string/no_such_key")), QStringLiteral("no_such_key"));
    EXPECT_EQ(XDatabase::localizedString(QStringLiteral("plain")), std::nullopt);
    // The prefix counts only at the very start; one leading space makes this plain text, for which
    // the result is nullopt.
    EXPECT_EQ(XDatabase::localizedString(QStringLiteral(" @string/login_field")), std::nullopt);

    auto root = XParser::parse(R"(<database><card a="@string/no_such_key" b="plain" c="@string/login_field">)"
                               R"(<notes>@string/login_field</notes><notes>kept</notes></card></database>)");
    // Works in place and goes down the tree: it is given the root, yet the changes are in the card
    // and its notes.
    XDatabase::localizeElement(*root);
    const XElementPtr card = root->elementWithName(u"card");
    // Names and values are collected in order, so the list also shows that a changed attribute
    // keeps its position.
    QStringList values;
    for (int i = 0; i < card->attributeCount(); ++i)
        values << card->attributeNameAt(i) + QLatin1Char('=') + card->attributeValueAt(i).toString();
    EXPECT_EQ(values,
              (QStringList{QStringLiteral("a=no_such_key"), QStringLiteral("b=plain"), QStringLiteral("c=Login")}));
    EXPECT_EQ(card->elementWithName(u"notes", 0)->text(), QStringLiteral("Login"));
    EXPECT_EQ(card->elementWithName(u"notes", 1)->text(), QStringLiteral("kept"));
}

TEST(XDatabase, WritesOnlyWhatXml10AllowsSoOtherParsersReadIt) {
    // What a lenient parse lets in: C0 controls as references, U+FFFE and U+FFFF, a repeated
    // attribute, "--" in a comment, a name character XML does not allow, a reserved target.
    const QByteArray xml = "<database><card title=\"a&#x1;b&#x1F;\xEF\xBF\xBE\" id=\"1\" id=\"2\">"
                           "<notes>x&#1;y&#x8;\xEF\xBF\xBF\tz</notes><!--a--b-->"
                           "<f\xC2\x80x q\xC3\x97=\"1\"/><?XmL v?></card></database>";
    XDatabase database = databaseFrom(xml);
    const XElementPtr card = database.root()->elementWithName(u"card");
    // The parsed tree keeps the forbidden characters as they were read. They are replaced only on
    // writing, so the values in memory and in the output differ.
    EXPECT_EQ(card->stringValueForAttributeName(u"title"), QString::fromUtf16(u"a\u0001b\u001F\uFFFE"));

    const QByteArray written = database.data();
    const QByteArray replacement = "\xEF\xBF\xBD";
    // Three characters are replaced one for one: U+0001, U+001F and U+FFFE turn "a.b.." into the
    // expected title. The ">" straight after id="1" shows that the second id was dropped.
    EXPECT_TRUE(written.contains("title=\"a" + replacement + "b" + replacement + replacement + "\" id=\"1\">"))
        << written.toStdString();
    EXPECT_TRUE(written.contains("<notes>x" + replacement + "y" + replacement + replacement + "\tz</notes>"))
        << written.toStdString();
    // A space is put between the two hyphens, because "--" may not appear inside an XML comment.
    EXPECT_TRUE(written.contains("<!--a- -b-->")) << written.toStdString();

    // Covers what the checks above do not look at: the element and attribute names and the
    // reserved target must also have become acceptable to libxml2.
    EXPECT_TRUE(isWellFormed(written)) << written.toStdString();

    XDatabase again = databaseFrom(written);
    EXPECT_EQ(again.data(), written);
}

// Two attribute names that differ only in characters a name may not hold are written as one name:
// the writer keeps the first of them only.
TEST(XDatabase, NamesThatBecomeOneWhenWrittenAreWrittenOnce) {
    const QByteArray replacement = "\xEF\xBF\xBD";
    // Each case pairs an input with the expected end of the output. In the last one U+F0000 takes
    // two UTF-16 units but becomes a single U+FFFD, so its name equals the one that was spelled
    // with U+FFFD, and a="1" wins over a="2".
    const struct {
        QByteArray xml;
        QByteArray written;
    } cases[] = {
        // U+1038C3 may not start a name; an undecodable byte reads as U+FFFD, which may.
        {"<a \xf4\x83\xa3\x83=\"\" \x83=\"\"/>", "<a " + replacement + "=\"\"/>"},
        // U+00D7 inside a name, against the replacement character itself.
        {"<database q\xC3\x97=\"1\" q\xEF\xBF\xBD=\"2\" r=\"3\"/>", "<database q" + replacement + "=\"1\" r=\"3\"/>"},
        // A character beyond the name range, written as two UTF-16 units, against one unit.
        {"<database x=\"0\" \xF3\xB0\x80\x80"
         "a=\"1\" \xEF\xBF\xBD"
         "a=\"2\"/>",
         "<database x=\"0\" " + replacement + "a=\"1\"/>"},
    };
    for (const auto &c : cases) {
        XDatabase database;
        ASSERT_TRUE(database.parseData(c.xml)) << c.xml.toStdString();
        const QByteArray written = database.data();
        // Only the end is compared, which leaves out the XML declaration that comes first.
        EXPECT_TRUE(written.endsWith(c.written)) << written.toStdString();
        EXPECT_TRUE(isWellFormed(written)) << written.toStdString();
    }
}

TEST(XDatabase, EditsOfAParsedTreeKeepTheRestAndFreeTheDocument) {
    // Declared outside the block so that it outlives the tree, and weak so that it does not keep
    // it alive. A child holding a strong pointer back to its root would form a cycle, and the
    // check after the block would fail.
    std::weak_ptr<const XElement> watched;
    {
        std::shared_ptr<XElement> root =
            XParser::parse("<database><card id=\"1\"><field>a</field>text<!--c--></card><card "
                           "id=\"2\">\xF0\x9F\x94\x91</card></database>");
        ASSERT_TRUE(root);
        watched = root;
        const XElementPtr second = root->elementWithName(u"card", 1);
        EXPECT_EQ(second->text(), QString::fromUtf8("\xF0\x9F\x94\x91"));
        // A node of the same document put back into it, and edits of the parsed root itself.
        root->appendChild(second);
        root->setIntValue(3, u"version");
        root->mutableElementAt(0)->setStringValue(QStringLiteral("x"), u"title");
        // The second card now stands at positions 1 and 2. The pointer comparison below shows that
        // it was shared and not copied, and the writer prints it at both places.
        EXPECT_EQ(root->childCount(), 3);
        EXPECT_EQ(root->childAt(2), second);
        EXPECT_EQ(
            XWriter::write(*root),
            QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><database version=\"3\">"
                       "<card id=\"1\" title=\"x\"><field>a</field>text<!--c--></card>"
                       "<card id=\"2\">\xF0\x9F\x94\x91</card><card id=\"2\">\xF0\x9F\x94\x91</card></database>"));
    }
    // Nothing of the document holds the document.
    EXPECT_TRUE(watched.expired());
}

// Texts of every kind of unit, of lengths around the writer's runs of plain text, read back as
// written: markup and line ends through references, what XML 1.0 cannot hold as U+FFFD.
TEST(XDatabase, WrittenTextsReadBackWhateverTheirUnits) {
    // 0xD83D and 0xDD11 form one character when drawn in that order; drawn otherwise they are lone
    // halves. 0xDC00 is a low half as well, so it can also complete a pair.
    const char16_t pieces[] = {u'a',  u'Z',  u' ', u'~', 0x7F, u'&',  u'<',   u'>',   u'"',   u'\'',  u'\t',
                               u'\n', u'\r', 0x01, 0x1F, 0xE9, 0x800, 0xFFFE, 0xFFFF, 0xD83D, 0xDD11, 0xDC00};
    // What a reader gets back: controls, lone surrogates and the two non-characters become U+FFFD.
    const auto expected = [](const QString &text) {
        QString out;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text.at(i).unicode();
            // Pairs must be recognised before the surrogate test below, which would match each
            // half alone. D83D DD11 is kept, while D83D followed by "a" gives U+FFFD and "a".
            const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
            if (pair) {
                // The increment skips the low half, which would otherwise be judged again as a
                // lone surrogate.
                out += text.mid(i++, 2);
            } else if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || QChar::isSurrogate(c) || c >= 0xFFFE) {
                out += QChar(0xFFFD);
            } else {
                out += QChar(c);
            }
        }
        return out;
    };
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    quint32 seed = 7;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // Uses the upper 16 bits because the low bits of such a generator repeat after a short
        // period. The first draw from seed 7 is 52332.
        return seed >> 16;
    };
    for (int length : {0, 1, 7, 8, 15, 16, 17, 31, 32, 33, 100, 4095, 4096, 4097, 9000}) {
        // The share of plain letters in percent: 0 draws from the table alone, 100 gives one
        // unbroken run of letters, and 90 gives runs cut short at irregular points.
        for (int plainShare : {0, 90, 100}) {
            QString text;
            for (int i = 0; i < length; ++i)
                text += QChar(int(next() % 100) < plainShare ? char16_t(u'a' + next() % 26)
                                                             : pieces[next() % std::size(pieces)]);
            auto root = XElement::create(u"database");
            auto card = XElement::create(u"card");
            // The same text goes into an attribute and into content because their rules differ: a
            // tab or line feed must come back unchanged from the attribute too, where a raw one
            // would be read as a space.
            card->setAttribute(u"title", text);
            card->setText(text);
            root->appendChild(card);
            const QByteArray written = XWriter::write(*root);
            const XDatabase again = databaseFrom(written);
            const XElementPtr read = again.root()->elementWithName(u"card");
            ASSERT_TRUE(read) << length;
            // Compared with the expected form, not with the source text, since forbidden units
            // come back as U+FFFD.
            EXPECT_EQ(read->stringValueForAttributeName(u"title"), expected(text)) << length << ' ' << plainShare;
            EXPECT_EQ(read->text(), expected(text)) << length << ' ' << plainShare;
        }
    }
}

// Many distinct names, each element holding another, so that the writer's memo of names must tell
// each apart at every closing tag.
TEST(XDatabase, WritesEveryOfManyNamesWhereItBelongs) {
    auto root = XElement::create(u"database");
    // Each pass adds five new names, 3000 in total. The factor 7 gives the b names a different
    // number from the others: pass 2 makes e2, a2, b14, f2 and g2.
    for (int i = 0; i < 600; ++i) {
        auto outer = XElement::create(QStringLiteral("e%1").arg(i));
        outer->setAttribute(QStringLiteral("a%1").arg(i), QString::number(i));
        outer->setAttribute(QStringLiteral("b%1").arg(i * 7), QString::number(i));
        auto inner = XElement::create(QStringLiteral("f%1").arg(i));
        inner->setAttribute(QStringLiteral("g%1").arg(i), QString::number(i));
        // With the inner element inside, f and g names are written between the opening and closing
        // tag of the outer one. The closing tag must still find its own name, or the parse below
        // fails.
        outer->appendChild(inner);
        root->appendChild(outer);
    }
    const XDatabase again = databaseFrom(XWriter::write(*root));
    const QList<XElementPtr> outers = again.root()->elements();
    ASSERT_EQ(outers.size(), 600);
    for (int i = 0; i < 600; ++i) {
        const XElementPtr &outer = outers.at(i);
        EXPECT_EQ(outer->name(), QStringLiteral("e%1").arg(i));
        EXPECT_EQ(outer->attributeNameAt(0), QStringLiteral("a%1").arg(i));
        EXPECT_EQ(outer->attributeNameAt(1), QStringLiteral("b%1").arg(i * 7));
        // Stops the test here because first() below needs a list that is not empty.
        ASSERT_EQ(outer->elements().size(), 1) << i;
        EXPECT_EQ(outer->elements().first()->name(), QStringLiteral("f%1").arg(i));
        EXPECT_EQ(outer->elements().first()->attributeNameAt(0), QStringLiteral("g%1").arg(i));
    }
}
