#include "foundation/XDatabase.h"
#include "foundation/XGhostBuilder.h"
#include "foundation/XLabelBuilder.h"
#include "foundation/XOther.h"
#include "foundation/XParser.h"
#include "foundation/XWriter.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>

namespace {
XDatabase databaseFrom(const QByteArray &xml) {
    XDatabase database;
    Error error;
    EXPECT_TRUE(database.parseData(xml, &error)) << error.description.toStdString();
    return database;
}

QStringList titles(const XDatabase &database) {
    QStringList result;
    for (const XItemPtr &item : database.allItems())
        result << item->element()->name() + QLatin1Char(':') + item->element()->stringValueForAttributeName(u"title");
    return result;
}

bool containsReference(const XElement &element) {
    for (int i = 0; i < element.attributeCount(); ++i) {
        if (element.attributeValueAt(i).startsWith(XDatabase::localizedPrefix))
            return true;
    }
    for (const XElementPtr &child : element.elements()) {
        if (containsReference(*child))
            return true;
    }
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
    EXPECT_EQ(titles(database), (QStringList{QStringLiteral("card:a"), QStringLiteral("label:"),
                                             QStringLiteral("card:b"), QStringLiteral("card:no id")}));
    EXPECT_EQ(database.itemsWithName(u"card").size(), 3);

    auto replacement = XLabelBuilder().setItemId(9).setName(QStringLiteral("new")).build();
    auto old = database.allItems().first();
    database.replaceOldItem(*old, *replacement);
    EXPECT_EQ(titles(database), (QStringList{QStringLiteral("label:"), QStringLiteral("label:"),
                                             QStringLiteral("label:"), QStringLiteral("card:no id")}));
    EXPECT_EQ(database.itemsWithName(u"label").size(), 3);
    const QList<XElementPtr> elements = database.root()->elements();
    EXPECT_EQ(XItem::itemIdForElement(*elements[0]), 9);
    EXPECT_EQ(XItem::itemIdForElement(*elements[1]), 8);
    EXPECT_EQ(XItem::itemIdForElement(*elements[2]), 9);

    database.deleteItemWithId(9);
    EXPECT_EQ(titles(database), (QStringList{QStringLiteral("label:"), QStringLiteral("card:no id")}));
    database.deleteItemWithId(0); // elements without id read id 0
    EXPECT_EQ(titles(database), QStringList{QStringLiteral("label:")});
    database.deleteItemWithId(12345);
    EXPECT_EQ(database.allItems().size(), 1);
}

TEST(XDatabase, GarbageLeavesTheDocumentAndReportsTheParserMessage) {
    XDatabase database = databaseFrom(R"(<database><card id="1" title="kept"/></database>)");
    for (const QByteArray &garbage : {QByteArray("not xml at all"), QByteArray("<database><card></database>"),
                                      QByteArray(), QByteArray("\x00\x01\x02", 3)}) {
        Error error;
        EXPECT_FALSE(database.parseData(garbage, &error)) << garbage.toStdString();
        EXPECT_EQ(error.domain, XParser::errorDomain);
        EXPECT_TRUE(error.description.contains(QLatin1String("offset"))) << error.description.toStdString();
        EXPECT_EQ(titles(database), QStringList{QStringLiteral("card:kept")});
    }
    EXPECT_FALSE(database.parseData("<"));
}

TEST(XDatabase, AcceptsAnotherRootName) {
    XDatabase database = databaseFrom(R"(<other><card id="1"/><label id="2"/></other>)");
    EXPECT_EQ(database.allItems().size(), 2);
}

TEST(XDatabase, WritesWhatItReadsAndKeepsRoundTripDetails) {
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
    EXPECT_EQ(card->elementWithName(u"notes")->text(), QStringLiteral("one\r\ntwo\r\nthree > < &"));
    EXPECT_EQ(card->elementWithName(u"field")->text(), QStringLiteral("   "));
    EXPECT_EQ(card->elementWithName(u"field")->stringValueForAttributeName(u"name"),
              QString::fromUtf8("\xF0\x9F\x94\x91 key"));
    EXPECT_EQ(card->elementWithName(u"notes", 1)->text(), QStringLiteral("<raw> & "));
    EXPECT_EQ(card->childAt(2)->asOther()->value(), QStringLiteral(" note "));
    EXPECT_EQ(card->childAt(3)->asOther()->target(), QStringLiteral("pi"));

    const QByteArray written = database.data();
    EXPECT_TRUE(written.contains("z=\"tab lf&#10;cr&#13;quote&quot;amp&amp;lt&lt;\" a=\"2\"")) << written.toStdString();
    EXPECT_TRUE(written.contains("<notes>one&#13;\ntwo&#13;\nthree &gt; &lt; &amp;</notes>")) << written.toStdString();
    EXPECT_TRUE(written.contains("<!-- note --><?pi data?>"));
    EXPECT_TRUE(written.contains("<database>\n  <card"));

    XDatabase again = databaseFrom(written);
    EXPECT_EQ(again.data(), written);
}

TEST(XDatabase, NeverExpandsDeclaredEntities) {
    XDatabase database = databaseFrom(
        R"(<!DOCTYPE database [<!ENTITY boom "exploded">]><database><card title="&boom;">&boom;</card></database>)");
    const XElementPtr card = database.root()->elementWithName(u"card");
    EXPECT_EQ(card->stringValueForAttributeName(u"title"), QStringLiteral("&boom;"));
    EXPECT_EQ(card->text(), QStringLiteral("&boom;"));
}

namespace {
QList<qint32> itemIds(const XDatabase &database) {
    QList<qint32> ids;
    for (const XItemPtr &item : database.allItems())
        ids << item->itemId();
    return ids;
}
} // namespace

// Edits find elements through an id index: it must follow every way the document changes.
TEST(XDatabase, EditsFindTheirElementsAfterEveryKindOfChange) {
    XDatabase database = databaseFrom(R"(<database><card id="1" time_stamp="5"/><label id="2"/>)"
                                      R"(<card id="3" time_stamp="5"/><card id="2"/></database>)");
    const auto ghost = [](qint32 itemId) { return XGhostBuilder().setItemId(itemId).build(); };

    database.deleteItemWithId(2); // both elements of the id
    EXPECT_EQ(itemIds(database), (QList<qint32>{1, 3}));

    // One element put twice takes two places; each edit reaches both.
    const auto four = ghost(4);
    database.addItem(*four);
    database.addItem(*four);
    database.replaceOldItem(*four, *ghost(5));
    EXPECT_EQ(itemIds(database), (QList<qint32>{1, 3, 5, 5}));
    database.deleteItemWithId(5);
    EXPECT_EQ(itemIds(database), (QList<qint32>{1, 3}));

    // Merging replaces and appends elements; scoring replaces the card of id 3 (no autofill choice yet).
    const XDatabase incoming = databaseFrom(R"(<database><card id="1" time_stamp="9"/><ghost id="6"/></database>)");
    ASSERT_TRUE(database.mergeWithDatabase(incoming));
    EXPECT_TRUE(database.score());
    EXPECT_EQ(itemIds(database), (QList<qint32>{1, 3, 6}));
    database.replaceOldItem(*database.allItems().at(1), *ghost(7));
    database.deleteItemWithId(1);
    database.deleteItemWithId(6);
    EXPECT_EQ(itemIds(database), QList<qint32>{7});

    // A copy shares the root until one of them changes; each keeps finding its own elements.
    XDatabase copy = database;
    copy.addItem(*ghost(8));
    database.deleteItemWithId(7);
    EXPECT_EQ(itemIds(copy), (QList<qint32>{7, 8}));
    EXPECT_TRUE(itemIds(database).isEmpty());
    copy.deleteItemWithId(8);
    EXPECT_EQ(itemIds(copy), QList<qint32>{7});

    // A new document replaces the index with the parse.
    ASSERT_TRUE(copy.parseData(R"(<database><card id="7"/><card id="9"/></database>)"));
    copy.deleteItemWithId(9);
    EXPECT_EQ(itemIds(copy), QList<qint32>{7});
}

// Deletes are done in one pass when the document is next read; what was put back in between stays.
TEST(XDatabase, AnElementDeletedAndPutBackTakesItsNewPlace) {
    XDatabase database = databaseFrom(R"(<database><card id="1"/><card id="2"/><card id="3"/></database>)");
    const XItemPtr first = database.allItems().at(0);
    database.deleteItemWithId(1);
    database.deleteItemWithId(3);
    database.addItem(*first);
    database.addItem(*XGhostBuilder().setItemId(3).build());
    EXPECT_EQ(itemIds(database), (QList<qint32>{2, 1, 3}));
    database.deleteItemWithId(2);
    database.deleteItemWithId(1);
    EXPECT_FALSE(database.data().contains("id=\"1\""));
    EXPECT_EQ(itemIds(database), QList<qint32>{3});
}

TEST(XDatabase, RootSnapshotsSurviveLaterChanges) {
    XDatabase database = databaseFrom(R"(<database><card id="1"/></database>)");
    const XElementPtr snapshot = database.root();
    database.addItem(*XGhostBuilder().setItemId(2).build());
    database.deleteItemWithId(1);
    EXPECT_EQ(snapshot->childCount(), 1);
    EXPECT_EQ(database.root()->childCount(), 1);
    EXPECT_TRUE(database.root()->elementWithName(u"ghost"));
}

TEST(XDatabase, PopulateLocalisesTheSeed) {
    XDatabase database;
    database.populate();
    const XElementPtr root = database.root();
    EXPECT_FALSE(containsReference(*root));
    QStringList templateTitles;
    for (const XElementPtr &card : root->elementsWithName(u"card")) {
        EXPECT_TRUE(card->boolValueForAttributeName(u"template"));
        templateTitles << card->stringValueForAttributeName(u"title");
    }
    EXPECT_TRUE(templateTitles.contains(QStringLiteral("Web Account")))
        << templateTitles.join(QLatin1Char(',')).toStdString();
    EXPECT_GE(root->elementsWithName(u"label").size(), 2);
    EXPECT_EQ(root->elementWithName(u"card")->elementWithName(u"field")->stringValueForAttributeName(u"name"),
              QStringLiteral("Number"));
}

TEST(XDatabase, LocalisesOnlyStringReferences) {
    EXPECT_EQ(XDatabase::localizedString(QStringLiteral("@string/login_field")), QStringLiteral("Login"));
    EXPECT_EQ(XDatabase::localizedString(QStringLiteral("@string/no_such_key")), QStringLiteral("no_such_key"));
    EXPECT_EQ(XDatabase::localizedString(QStringLiteral("plain")), std::nullopt);
    EXPECT_EQ(XDatabase::localizedString(QStringLiteral(" @string/login_field")), std::nullopt);

    auto root = XParser::parse(R"(<database><card a="@string/no_such_key" b="plain" c="@string/login_field">)"
                               R"(<notes>@string/login_field</notes><notes>kept</notes></card></database>)");
    XDatabase::localizeElement(*root);
    const XElementPtr card = root->elementWithName(u"card");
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
    EXPECT_EQ(card->stringValueForAttributeName(u"title"), QString::fromUtf16(u"a\u0001b\u001F\uFFFE"));

    const QByteArray written = database.data();
    const QByteArray replacement = "\xEF\xBF\xBD";
    EXPECT_TRUE(written.contains("title=\"a" + replacement + "b" + replacement + replacement + "\" id=\"1\">"))
        << written.toStdString();
    EXPECT_TRUE(written.contains("<notes>x" + replacement + "y" + replacement + replacement + "\tz</notes>"))
        << written.toStdString();
    EXPECT_TRUE(written.contains("<!--a- -b-->")) << written.toStdString();

    xmlParserCtxtPtr context = xmlNewParserCtxt();
    ASSERT_TRUE(context);
    xmlDocPtr document = xmlCtxtReadMemory(context, written.constData(), int(written.size()), nullptr, nullptr,
                                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    EXPECT_TRUE(document && context->wellFormed) << written.toStdString();
    xmlFreeDoc(document);
    xmlFreeParserCtxt(context);

    XDatabase again = databaseFrom(written);
    EXPECT_EQ(again.data(), written);
}

TEST(XDatabase, EditsOfAParsedTreeKeepTheRestAndFreeTheDocument) {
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
