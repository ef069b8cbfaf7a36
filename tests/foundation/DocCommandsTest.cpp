/*
 * Runs the roundtrip and stats commands of "kstool doc" and compares what they write and print
 * with the source document. Roundtrip is checked in two ways: the source and its copy as trees,
 * since their formatting may differ, and two successive copies byte for byte. Single values that
 * XML handling easily damages are then checked by hand.
 */
#include "foundation/XDatabase.h"
#include "foundation/XText.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QByteArray readAll(const QString &path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// A failed parse is reported with the parser's own message, and the database is returned all the
// same, so the test goes on.
XDatabase load(const QString &path) {
    XDatabase database;
    Error error;
    EXPECT_TRUE(database.parseData(readAll(path), &error)) << error.description.toStdString();
    return database;
}

// Same names, attributes in the same order, same texts; comments and instructions included.
void expectSameTree(const XElement &a, const XElement &b, const QString &where) {
    ASSERT_EQ(a.name(), b.name()) << where.toStdString();
    // The counts are asserted before each loop because the loops index both elements by the count
    // of a. A failed ASSERT leaves only this call, not the callers above it.
    ASSERT_EQ(a.attributeCount(), b.attributeCount()) << where.toStdString();
    for (int i = 0; i < a.attributeCount(); ++i) {
        EXPECT_EQ(a.attributeNameAt(i), b.attributeNameAt(i)) << where.toStdString();
        EXPECT_EQ(a.attributeValueAt(i).toString(), b.attributeValueAt(i).toString()) << where.toStdString();
    }
    ASSERT_EQ(a.childCount(), b.childCount()) << where.toStdString();
    for (int i = 0; i < a.childCount(); ++i) {
        const XNode &x = *a.childAt(i);
        const XNode &y = *b.childAt(i);
        ASSERT_EQ(x.kind(), y.kind());
        // Nodes that are neither elements nor text are compared by position and kind, not by
        // content. The path in where grows with each level, as in "database/card", to show which
        // element differs.
        if (x.isElement()) {
            expectSameTree(*x.asElement(), *y.asElement(), where + QLatin1Char('/') + x.asElement()->name());
        } else if (x.isText()) {
            EXPECT_EQ(x.asText()->text(), y.asText()->text()) << where.toStdString();
        }
    }
}
} // namespace

TEST(DocCommands, RoundTripKeepsEveryItem) {
    QTemporaryDir dir;
    const QString source = testDataPath(QStringLiteral("doc/roundtrip.xml"));
    const QString first = dir.filePath(QStringLiteral("first.xml"));
    const QString second = dir.filePath(QStringLiteral("second.xml"));
    ProcessResult result = runKstool({QStringLiteral("doc"), QStringLiteral("roundtrip"), source, first});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    result = runKstool({QStringLiteral("doc"), QStringLiteral("roundtrip"), first, second});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The first pass may change the layout of the source, but the second starts from the tool's
    // own output and so has to reproduce it exactly.
    EXPECT_EQ(readAll(first), readAll(second));

    const XDatabase original = load(source);
    const XDatabase copy = load(first);
    expectSameTree(*original.root(), *copy.root(), QStringLiteral("database"));

    const XElementPtr bank = copy.root()->elementWithName(u"card");
    // The four escaped bytes are one character beyond the 16-bit range, which QString holds as a
    // surrogate pair. The quotes inside the attribute need escaping in the file.
    EXPECT_EQ(bank->stringValueForAttributeName(u"title"), QString::fromUtf8("Bank \xF0\x9F\x8F\xA6 \"main\""));
    EXPECT_EQ(bank->elementWithName(u"field")->stringValueForAttributeName(u"name"),
              QStringLiteral("Security\nquestion"));
    // XML rules turn a raw tab or line end in an attribute into a space, so these survive only
    // when written as character references.
    EXPECT_EQ(bank->elementWithName(u"field", 1)->stringValueForAttributeName(u"history"), QStringLiteral("a\tb\r\nc"));
    // In text, XML rules reduce a raw CR LF to a single LF, so the CR needs the same care.
    EXPECT_EQ(bank->elementWithName(u"notes")->text(), QStringLiteral("first line\r\nsecond line\r\nthird line"));
    // Text of spaces only is content here and may not be dropped as indentation.
    EXPECT_EQ(bank->elementWithName(u"field", 2)->text(), QStringLiteral("   "));
    EXPECT_EQ(copy.itemsWithName(u"card").size(), 3);
}

TEST(DocCommands, StatsCountsTheKinds) {
    ProcessResult result =
        runKstool({QStringLiteral("doc"), QStringLiteral("stats"), testDataPath(QStringLiteral("doc/roundtrip.xml"))});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The same file as in the round trip, so the three cards agree with the count there.
    EXPECT_EQ(result.out.trimmed(), QByteArray("cards=3 labels=1 ghosts=1 records=1"));
}

TEST(DocCommands, NotXmlFailsWithTheParserMessage) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.xml"));
    ProcessResult result = runKstool(
        {QStringLiteral("doc"), QStringLiteral("roundtrip"), testDataPath(QStringLiteral("doc/not-xml.txt")), out});
    // The same exit code as for a file that cannot be read; the message tells where parsing
    // stopped, and no output file is left.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.contains("at offset")) << result.err.toStdString();
    EXPECT_FALSE(QFile::exists(out));
}
