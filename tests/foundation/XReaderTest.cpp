#include "foundation/XReader.h"
#include "foundation/XOther.h"
#include "foundation/XParser.h"
#include "foundation/XText.h"
#include "foundation/XWriter.h"

#include <gtest/gtest.h>

namespace {
// The tree as text, every node kind and every attribute in order, so that two trees compare whole.
void dump(const XNode &node, QString &out) {
    if (const XText *text = node.asText()) {
        out += QStringLiteral("T[") + text->view().toString() + QLatin1Char(']');
    } else if (const XOther *other = node.asOther()) {
        out += QStringLiteral("O%1[%2|%3]").arg(int(other->type())).arg(other->target(), other->value());
    } else if (const XElement *element = node.asElement()) {
        out += QLatin1Char('<') + element->name();
        for (int i = 0; i < element->attributeCount(); ++i)
            out += QLatin1Char(' ') + element->attributeNameAt(i) + QStringLiteral("=[") +
                   element->attributeValueAt(i).toString() + QLatin1Char(']');
        out += QLatin1Char('>');
        for (int i = 0; i < element->childCount(); ++i)
            dump(*element->nodeAt(i), out);
        out += QStringLiteral("</>");
    }
}

QString dump(const std::shared_ptr<XElement> &root) {
    if (!root)
        return QStringLiteral("(refused)");
    QString out;
    dump(*root, out);
    return out;
}
} // namespace

// Everything this program writes, and the usual hand-made variations of it, is read in one pass
// into exactly the tree the general parser builds.
TEST(XReader, ReadsTheDocumentSubsetAsTheGeneralParserDoes) {
    const QByteArray cases[] = {
        R"(<?xml version="1.0" encoding="UTF-8"?><database/>)",
        "<?xml version='1.0' encoding='utf-8' standalone='yes'?>\n<database>\n  <card id=\"1\"/>\n</database>\n",
        "<?xml version=\"1.0\"?><database />",
        "<database><card id='1' title=\"it's &quot;q&quot;\" t='say \"hi\"'/></database>",
        "<database a=\"tab\there lf\nx cr\ry crlf\r\nz\" b=\"&#10;&#13;&#9;&#x20;\"/>",
        "<database><notes>one\r\ntwo&#13;\nthree &gt; &lt; &amp; &apos; &quot;</notes></database>",
        "<database><notes>&#65;&#x42;&#x4a;&#x4A;&#x1F511;&#1;\xC3\xA9\xE2\x82\xAC\xF0\x9F\x94\x91</notes></database>",
        "<database><notes><![CDATA[<raw> & ]]> &amp; ]]></notes><notes><![CDATA[]]></notes></database>",
        "<database><notes>a<![CDATA[b]]>c</notes><field>   </field><field>\n</field></database>",
        "<!-- before --><?before data?>\n<database><!--in--><?pi?><?pi2  spaced  ?></database><!--after-->\n",
        "<database><card><field name=\"n\" type=\"t\">v</field><notes>x<b>y<c>z</c></b>w</notes>"
        "<label_id>5</label_id></card ><card\n id=\"2\"\n/></database>",
        "<database><card id=\"1\" id=\"2\" x:y=\"3\" _a.b-c=\"4\"/></database>",
        "<database><f>\xEF\xBB\xBF mid-text mark, U+FFFE \xEF\xBF\xBE and U+FFFF \xEF\xBF\xBF</f></database>",
    };
    for (const QByteArray &xml : cases) {
        const auto fast = XReader::read(xml);
        EXPECT_TRUE(fast) << xml.toStdString();
        EXPECT_EQ(dump(fast), dump(XParser::parseGeneral(xml))) << xml.toStdString();
    }
}

// Runs are read sixteen bytes at a time, past their end when the document goes on, and names by
// their first sixteen bytes: every length around those steps, with an escape, a character of two
// bytes or a line end at every place, and names short and long, read as the general parser reads
// them, up to the document's last bytes.
TEST(XReader, ReadsRunsAndNamesOfEveryLengthAsTheGeneralParserDoes) {
    const QByteArray specials[] = {"", "&amp;", "\xC3\xA9", "\r\n", "\t", "&#x1F511;", "\xF0\x9F\x94\x91"};
    for (int length = 0; length <= 34; ++length) {
        const QByteArray name = QByteArray(length % 21 + 1, 'n');
        for (int at = 0; at <= length; ++at) {
            for (const QByteArray &special : specials) {
                const QByteArray run = QByteArray(at, 'a') + special + QByteArray(length - at, 'b');
                const QByteArray xml = "<database><c " + name + "=\"" + run + "\" w='" + run + "'>" + run + "</c><" +
                                       name + " " + name + "x=\"" + run + "\">" + run + "</" + name + "></database>";
                const auto fast = XReader::read(xml);
                ASSERT_TRUE(fast) << xml.toStdString();
                ASSERT_EQ(dump(fast), dump(XParser::parseGeneral(xml))) << xml.toStdString();
            }
        }
    }
}

// What lies outside the subset goes to the general parser, whose answer stands: declined here, and
// parse() then answers exactly what the general parser answers, refusals and their messages included.
TEST(XReader, LeavesEverythingElseToTheGeneralParser) {
    const QByteArray cases[] = {
        // Accepted by the general parser, each in its own way.
        R"(<!DOCTYPE database [<!ENTITY boom "exploded">]><database a="&boom;">&boom;</database>)",
        "<database>&unknown; &#0; &#xD800; &#X41; &#; &#x110000; &amp</database>",
        "<database a=\"&#12x;\"/>",
        "\xEF\xBB\xBF<database/>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><database>\xE9</database>",
        "<database><f\xC2\x80x q\xC3\x97=\"1\"/><?XmL v?></database>",
        "<database a=\"<\"/>",
        "<database>\xC3</database>",
        "<database>\xED\xA0\x80 \xC0\xAF</database>",
        QByteArray("<database>a\0b</database>", 25),
        "<a/><b/>",
        "<database>text</database>trailing",
        // Refused by the general parser.
        "",
        "<",
        "not xml at all",
        "<database><card></database>",
        "<database><card></cardx></database>",
        "<database a=\"1\"b=\"2\"/>",
        "<database a=1/>",
        "<database><!-- open </database>",
        "<database><![CDATA[ open </database>",
        "<database><?pi open </database>",
        "<database>",
        QByteArray("\x00\x01\x02", 3),
    };
    for (const QByteArray &xml : cases) {
        EXPECT_FALSE(XReader::read(xml)) << xml.toStdString();
        Error fastError;
        Error generalError;
        EXPECT_EQ(dump(XParser::parse(xml, &fastError)), dump(XParser::parseGeneral(xml, &generalError)))
            << xml.toStdString();
        EXPECT_EQ(fastError.code, generalError.code) << xml.toStdString();
        EXPECT_EQ(fastError.description, generalError.description) << xml.toStdString();
    }
}

TEST(XReader, RefusesDocumentsDeeperThanTheLimit) {
    QByteArray deep;
    for (int i = 0; i <= XParser::maximumDepth + 1; ++i)
        deep += "<a>";
    for (int i = 0; i <= XParser::maximumDepth + 1; ++i)
        deep += "</a>";
    EXPECT_FALSE(XReader::read(deep));
    Error error;
    EXPECT_FALSE(XParser::parse(deep, &error));
    EXPECT_EQ(error.domain, XParser::errorDomain);
}

// Values many elements repeat are kept once per document, values too long for a compact entry stay
// whole, and an edit of one element reaches no other: with both readers.
TEST(XReader, SharesRepeatedValuesAndKeepsLongOnesWhole) {
    QByteArray xml = "<database>";
    for (int i = 0; i < 200; ++i)
        xml += "<field id=\"" + QByteArray::number(i) + "\" name=\"Passw\xC3\xB6rd\" type=\"password\">v</field>";
    const QByteArray longValue(70000, 'x');
    xml += "<field name=\"" + longValue + "\" type=\"password\"/></database>";
    using Read = std::shared_ptr<XElement> (*)(const QByteArray &);
    const Read readers[] = {[](const QByteArray &b) { return XReader::read(b); },
                            [](const QByteArray &b) { return XParser::parseGeneral(b); }};
    for (const Read read : readers) {
        const std::shared_ptr<XElement> root = read(xml);
        ASSERT_TRUE(root);
        ASSERT_EQ(root->childCount(), 201);
        const XElement *first = root->nodeAt(0)->asElement();
        const XElement *last = root->nodeAt(199)->asElement();
        EXPECT_EQ(last->attributeValueAt(1), u"Passwörd");
        EXPECT_EQ(last->attributeValueAt(2).utf16(), first->attributeValueAt(2).utf16());
        EXPECT_EQ(last->attributeValueAt(0), u"199");
        const XElement *whole = root->nodeAt(200)->asElement();
        EXPECT_EQ(whole->attributeValueAt(0).size(), longValue.size());
        EXPECT_EQ(whole->attributeValueAt(1), u"password");
        EXPECT_TRUE(XWriter::write(*root).endsWith(xml));

        root->mutableElementAt(0)->setAttribute(u"type", u"pin");
        EXPECT_EQ(root->nodeAt(0)->asElement()->attribute(u"type"), u"pin");
        EXPECT_EQ(last->attribute(u"type"), u"password");
        EXPECT_EQ(first->attribute(u"type"), u"password");
    }
}
