/*
 * These tests pin down how an element tree is read, edited, copied and written back. Most parse a
 * small XML string, change the tree through the element's own methods, then compare attribute
 * values, child order or written bytes. Two rules run through them: reads of missing or malformed
 * attributes yield fixed fallback values instead of failing, and an edit to a copy must leave its
 * source as it was. The last two tests also move trees into an arena and require the copy to write
 * the same bytes as its source.
 */
#include "foundation/XElement.h"
#include "foundation/XArena.h"
#include "foundation/XCardBuilder.h"
#include "foundation/XOther.h"
#include "foundation/XParser.h"
#include "foundation/XText.h"
#include "foundation/XWriter.h"

#include <gtest/gtest.h>
#include <limits>

namespace {
// A failed parse is reported with the parser's own description, but the check is not fatal and the
// null pointer is still returned. Callers dereference the result straight away, so the XML passed
// in has to be well formed.
std::shared_ptr<XElement> parse(const char *xml) {
    Error error;
    auto root = XParser::parse(QByteArray(xml), &error);
    EXPECT_TRUE(root) << error.description.toStdString();
    return root;
}

// Reduces the children to short strings so that one comparison checks both identity and order.
// Each element gives its name followed by its n attribute, so <field n="1"/> becomes "field1" and
// <notes/> stays "notes". Text and other non-element nodes are skipped, so their position has to
// be checked by other means.
QStringList childSummary(const XElement &element) {
    QStringList names;
    for (const XNodePtr &child : element.children()) {
        if (const XElement *e = child->asElement())
            names << e->name() + e->stringValueForAttributeName(u"n");
    }
    return names;
}
} // namespace

// An attribute that is present is always converted, even when it holds no digits: the result is
// then 0, not the default. The default applies only when the attribute is absent, as the two
// checks after the loop show.
TEST(XElement, ReadsIntegersFromTheLeadingDigits) {
    struct Case {
        const char *text;
        qint64 asInt;
        qint64 asLong;
    };
    // The 32-bit limits are widened to qint64 so that both expected columns of the table share one
    // type.
    const qint64 intMax = std::numeric_limits<qint32>::max();
    const qint64 intMin = std::numeric_limits<qint32>::min();
    // Leading white space and one sign are accepted, and reading stops at the first non-digit, so
    // "12abc" gives 12. In "- 5" the space after the sign ends the number before it starts, giving
    // 0. Values out of range clamp to the nearest limit: 99999999999 becomes 2147483647 as an int
    // but fits a long, while 9223372036854775808 is one too many even for a long.
    const Case cases[] = {
        {"12abc", 12, 12},
        {"abc", 0, 0},
        {"", 0, 0},
        {"  \t-7", -7, -7},
        {"+5", 5, 5},
        {"- 5", 0, 0},
        {"99999999999", intMax, 99999999999LL},
        {"-99999999999", intMin, -99999999999LL},
        {"9223372036854775808", intMax, std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", intMin, std::numeric_limits<qint64>::min()},
        {"-99999999999999999999", intMin, std::numeric_limits<qint64>::min()},
    };
    // The default of 42 equals none of the expected results, so a read that wrongly fell back to
    // it would show up in every row.
    for (const Case &c : cases) {
        XElement element(u"card");
        element.setStringValue(QString::fromUtf8(c.text), u"id");
        EXPECT_EQ(element.intValueForAttributeName(u"id", 42), c.asInt) << c.text;
        EXPECT_EQ(element.longValueForAttributeName(u"id", 42), c.asLong) << c.text;
    }
    XElement element(u"card");
    EXPECT_EQ(element.intValueForAttributeName(u"id", 42), 42);
    EXPECT_EQ(element.longValueForAttributeName(u"id", -1), -1);
}

// The comparison is exact and respects letter case. Other common spellings of a true value, such
// as "1" or "yes", read as false, and so does a missing attribute.
TEST(XElement, OnlyExactTrueReadsAsYes) {
    const std::pair<const char *, bool> cases[] = {{"true", true}, {"TRUE", false}, {"True", false},
                                                   {"yes", false}, {"1", false},    {"", false}};
    for (const auto &[text, expected] : cases) {
        XElement element(u"label");
        element.setStringValue(QString::fromUtf8(text), u"pin_to_top");
        EXPECT_EQ(element.boolValueForAttributeName(u"pin_to_top"), expected) << text;
    }
    EXPECT_FALSE(XElement(u"label").boolValueForAttributeName(u"pin_to_top"));
}

// An attribute that is present but empty counts as absent here, so the default is returned. This
// differs from the integer reads, where an empty value gives 0. Without a default argument the
// result is an empty string.
TEST(XElement, StringReadFallsBackToTheDefaultWhenAbsentOrEmpty) {
    XElement element(u"card");
    EXPECT_EQ(element.stringValueForAttributeName(u"type", QStringLiteral("card")), QStringLiteral("card"));
    element.setStringValue(QString(), u"type");
    EXPECT_EQ(element.stringValueForAttributeName(u"type", QStringLiteral("card")), QStringLiteral("card"));
    element.setStringValue(QStringLiteral("note"), u"type");
    EXPECT_EQ(element.stringValueForAttributeName(u"type", QStringLiteral("card")), QStringLiteral("note"));
    EXPECT_EQ(XElement(u"card").stringValueForAttributeName(u"title"), QString());
}

// Setting an attribute by name drops any old entry and appends the new one, so order follows the
// last write. From time_stamp, id, title the three writes give id, title, time_stamp; then star is
// added at the end; then id moves behind it. Only title, never written, keeps its place ahead of
// the others.
TEST(XElement, WritingAnAttributeMovesItLast) {
    auto element = parse(R"(<card time_stamp="1" id="5" title="x"/>)");
    element->setLongValue(1700000000000LL, u"time_stamp");
    element->setBoolValue(true, u"star");
    element->setIntValue(-3, u"id");
    QStringList names;
    for (int i = 0; i < element->attributeCount(); ++i)
        names << element->attributeNameAt(i);
    EXPECT_EQ(names, (QStringList{QStringLiteral("title"), QStringLiteral("time_stamp"), QStringLiteral("star"),
                                  QStringLiteral("id")}));
    EXPECT_EQ(element->attribute(u"time_stamp")->toString(), QStringLiteral("1700000000000"));
    EXPECT_EQ(element->attribute(u"star")->toString(), QStringLiteral("true"));
    EXPECT_EQ(element->attribute(u"id")->toString(), QStringLiteral("-3"));
    EXPECT_EQ(element->stringValueForAttributeName(u"title"), QStringLiteral("x"));
    // Writing by index replaces the value in place without moving the entry. The name lookups
    // afterwards confirm that removing star from the middle did not detach the remaining names
    // from their values.
    element->removeAttribute(u"star");
    element->setAttributeValueAt(0, QStringLiteral("renamed"));
    EXPECT_EQ(element->stringValueForAttributeName(u"title"), QStringLiteral("renamed"));
    EXPECT_EQ(element->stringValueForAttributeName(u"time_stamp"), QStringLiteral("1700000000000"));
    EXPECT_EQ(element->stringValueForAttributeName(u"id"), QStringLiteral("-3"));
    EXPECT_FALSE(element->hasAttribute(u"star"));
}

// Both indices count only the elements with the given name, not all children. Moving forward puts
// the element right after the one that held the target index, and moving backward puts it right
// before. In the first case field0 leaves the front and lands directly behind field1, while notes
// and label_id keep their order.
TEST(XElement, MovesANamedChildAmongItsNamesakes) {
    const char *xml = R"(<card><field n="0"/><notes/><field n="1"/><label_id/><field n="2"/></card>)";
    auto forward = parse(xml);
    forward->moveElementWithName(u"field", 0, 1);
    EXPECT_EQ(childSummary(*forward),
              (QStringList{QStringLiteral("notes"), QStringLiteral("field1"), QStringLiteral("field0"),
                           QStringLiteral("label_id"), QStringLiteral("field2")}));

    auto backward = parse(xml);
    backward->moveElementWithName(u"field", 2, 0);
    EXPECT_EQ(childSummary(*backward),
              (QStringList{QStringLiteral("field2"), QStringLiteral("field0"), QStringLiteral("notes"),
                           QStringLiteral("field1"), QStringLiteral("label_id")}));

    auto toLast = parse(xml);
    toLast->moveElementWithName(u"field", 0, 2);
    EXPECT_EQ(childSummary(*toLast),
              (QStringList{QStringLiteral("notes"), QStringLiteral("field1"), QStringLiteral("label_id"),
                           QStringLiteral("field2"), QStringLiteral("field0")}));

    // Equal indices and indices outside 0 to 2 leave the children as they were, whether the bad
    // one is the source or the target. Moves edit the tree in place, so each pair starts from a
    // fresh parse.
    for (auto [from, to] : {std::pair{0, 0}, {-1, 1}, {0, 3}, {3, 0}}) {
        auto unchanged = parse(xml);
        unchanged->moveElementWithName(u"field", from, to);
        EXPECT_EQ(childSummary(*unchanged),
                  (QStringList{QStringLiteral("field0"), QStringLiteral("notes"), QStringLiteral("field1"),
                               QStringLiteral("label_id"), QStringLiteral("field2")}));
    }
}

TEST(XElement, RemovesNamedChildren) {
    const char *xml = R"(<card><field n="0"/>text<notes/><field n="1"/><field n="2"/></card>)";
    auto element = parse(xml);
    element->removeElementWithName(u"field", 1);
    EXPECT_EQ(childSummary(*element),
              (QStringList{QStringLiteral("field0"), QStringLiteral("notes"), QStringLiteral("field2")}));
    // Only two fields are left, so index 5 matches nothing and the call has no effect. The count
    // of 4 includes the text node beside field0, notes and field2.
    element->removeElementWithName(u"field", 5);
    EXPECT_EQ(element->childCount(), 4);
    // Removing by name takes out every match but leaves text nodes alone, which the text check
    // below confirms because childSummary cannot see them.
    element->removeElementsWithName(u"field");
    EXPECT_EQ(childSummary(*element), QStringList{QStringLiteral("notes")});
    EXPECT_EQ(element->text(), QStringLiteral("text"));

    auto filtered = parse(xml);
    // The predicate returns true for the elements to remove, not for those to keep.
    filtered->removeElementsUsingBlock([](const XElement &e) { return e.hasName(u"notes"); });
    EXPECT_EQ(childSummary(*filtered),
              (QStringList{QStringLiteral("field0"), QStringLiteral("field1"), QStringLiteral("field2")}));
    // An index past the last namesake or below zero yields a null pointer, so callers must test
    // the result before using it.
    EXPECT_FALSE(filtered->elementWithName(u"field", 3));
    EXPECT_FALSE(filtered->elementWithName(u"field", -1));
    EXPECT_EQ(filtered->elementWithName(u"field", 2)->stringValueForAttributeName(u"n"), QStringLiteral("2"));
}

TEST(XElement, CopiesShareChildrenAndEditsNeverReachTheOriginal) {
    std::shared_ptr<const XElement> original = parse(R"(<card><field n="0">a</field><notes>b</notes></card>)");
    auto copy = original->copy();
    EXPECT_EQ(copy->childAt(0), original->childAt(0)); // shared, not duplicated

    // Asking for a mutable child gives the copy its own version of that one child, so the edits
    // below stay out of the original. The untouched second child is still the same shared node, as
    // the last check shows.
    auto field = copy->mutableElementAt(0);
    field->setText(QStringLiteral("changed"));
    field->setStringValue(QStringLiteral("9"), u"n");
    EXPECT_EQ(original->elementWithName(u"field")->text(), QStringLiteral("a"));
    EXPECT_EQ(original->elementWithName(u"field")->stringValueForAttributeName(u"n"), QStringLiteral("0"));
    EXPECT_EQ(copy->elementWithName(u"field")->text(), QStringLiteral("changed"));
    EXPECT_EQ(copy->childAt(1), original->childAt(1));
}

// Text is gathered in document order through every level: a, then b and c from the nested
// elements, then d. The comment between them adds nothing.
TEST(XElement, TextConcatenatesDescendantsAndSetTextReplacesChildren) {
    auto element = parse("<notes>a<b>b<c>c</c></b><!--x-->d</notes>");
    EXPECT_EQ(element->text(), QStringLiteral("abcd"));
    element->setText(QStringLiteral("only"));
    // This check is fatal because the next line accesses the child at index 0.
    ASSERT_EQ(element->childCount(), 1);
    EXPECT_TRUE(element->childAt(0)->isText());
    // Setting an empty text leaves no child at all, not an empty text node.
    element->setText(QString());
    EXPECT_EQ(element->childCount(), 0);
}

// Two documents parsed separately must end up with equal interned names, for elements and
// attributes alike, so such names can be compared across trees.
TEST(XElement, NamesAreInterned) {
    auto a = parse(R"(<database><card title="1"/></database>)");
    auto b = parse(R"(<database><card title="2"/></database>)");
    EXPECT_EQ(a->internedName(), b->internedName());
    EXPECT_EQ(a->elementWithName(u"card")->internedAttributeNameAt(0),
              b->elementWithName(u"card")->internedAttributeNameAt(0));
}

// A tree that builders made, copied into an arena, writes the same bytes and edits like any other.
TEST(XElement, ACopyIntoAnArenaWritesTheSameAndEditsApart) {
    // The card mixes content that is easy to lose in a copy: an ampersand that must be escaped in
    // XML, a line break, a character that takes two UTF-16 units, and a field without a value.
    XCardBuilder builder;
    builder.setItemId(1234).setTitle(QStringLiteral("Mail & more")).setNotes(QStringLiteral("line 1\nline 2"));
    builder.addFieldWithName(QStringLiteral("Login"), QStringLiteral("ann"), QStringLiteral("login"),
                             QStringLiteral("username"));
    builder.addFieldWithName(QStringLiteral("Password"), QStringLiteral("s\u00e9cret \U0001F511"),
                             QStringLiteral("password"));
    builder.addFieldWithName(QStringLiteral("Empty"), QString(), QStringLiteral("text"));
    builder.addLabelWithId(77);
    // A comment node is added so that the copy has to carry over more than elements and text.
    builder.element().appendChild(std::make_shared<const XOther>(XOther::Type::Comment, QString(), u"kept"_qs));
    const XCardPtr card = builder.build();

    auto arena = std::make_shared<XArena>();
    const XElement *copy = XElement::copyIntoArena(*arena, *card->element());
    arena->endReading();
    const auto shared = std::static_pointer_cast<const XElement>(arena->share(copy));
    arena.reset(); // the copy holds its arena
    // The local arena pointer is already gone at this point, so these reads depend on the shared
    // pointer keeping the storage alive.
    EXPECT_EQ(XWriter::write(*shared), XWriter::write(*card->element()));
    const XCard copied(shared);
    EXPECT_EQ(copied.title(), u"Mail & more"_qs);
    EXPECT_EQ(copied.fields().at(1)->value(), u"s\u00e9cret \U0001F511"_qs);
    EXPECT_EQ(copied.labelIds(), QList<qint32>{77});

    // A builder can start from a card whose element lives in an arena. Its edits go into the newly
    // built card, while the arena copy still shows the old title and value.
    XCardBuilder edit(copied);
    edit.setTitle(QStringLiteral("Other")).setFieldAtIndex(0, QStringLiteral("bob"), 5);
    const XCardPtr edited = edit.build();
    EXPECT_EQ(edited->title(), u"Other"_qs);
    EXPECT_EQ(edited->fields().at(0)->value(), u"bob"_qs);
    EXPECT_EQ(copied.title(), u"Mail & more"_qs);
    EXPECT_EQ(copied.fields().at(0)->value(), u"ann"_qs);
}

// A value too long for the compact attribute entries puts the element's attributes in storage of its own;
// its text or children must still arrive, whichever reader parsed it and after a copy into an arena.
TEST(XElement, AnAttributeBeyondTheCompactReachKeepsTheElementsContent) {
    const QString longValue(70000, u'v');
    const QByteArray text = "<field value=\"" + longValue.toUtf8() + "\">inner</field>";
    // The second document puts text between two child elements, so both kinds of content are
    // tested behind the long attribute.
    const QByteArray children =
        "<card title=\"" + longValue.toUtf8() + "\"><field n=\"1\"/>tail<field n=\"2\"/></card>";
    using Parse = std::shared_ptr<XElement> (*)(const QByteArray &, Error *);
    // Both parser entry points fit one function pointer type, which lets the same checks run on
    // each.
    for (const Parse read : {Parse(&XParser::parse), Parse(&XParser::parseGeneral)}) {
        for (const QByteArray &xml : {text, children}) {
            const std::shared_ptr<XElement> root = read(xml, nullptr);
            ASSERT_TRUE(root);
            auto arena = std::make_shared<XArena>();
            const auto copy =
                std::static_pointer_cast<const XElement>(arena->share(XElement::copyIntoArena(*arena, *root)));
            // The cast gives both pointers the same const type, which the braced list needs for
            // its element type to be deduced.
            for (const XElement *element : {static_cast<const XElement *>(root.get()), copy.get()}) {
                // The writer puts the XML declaration in front and must otherwise reproduce the
                // input byte for byte. The inputs are therefore written in the writer's own form,
                // with double quotes and self-closed empty elements.
                EXPECT_EQ(XWriter::write(*element), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + xml);
                EXPECT_EQ(element->attributeValueAt(0).size(), 70000);
            }
        }
        const std::shared_ptr<XElement> card = read(children, nullptr);
        EXPECT_EQ(childSummary(*card), (QStringList{u"field1"_qs, u"field2"_qs}));
        EXPECT_EQ(card->text(), u"tail"_qs);
    }
}
