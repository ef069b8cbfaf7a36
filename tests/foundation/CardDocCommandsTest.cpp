/*
 * Runs the merge and score commands of "kstool doc" on XML test documents, then checks the exit
 * code, the word printed and the file written, which is loaded back through XDatabase. Both
 * success tests feed the result into the same command again and expect "unchanged", so a command
 * that kept altering its own output would fail here.
 */
#include "foundation/XDatabase.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
XDatabase load(const QString &path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    XDatabase database;
    EXPECT_TRUE(database.parseData(file.readAll()));
    return database;
}

// Stops at the first element with the id, in document order. The element name goes in front so
// that one comparison checks kind and title together: "card:Mail" is a card, and "ghost:" a ghost
// with an empty title. An unknown id gives a null string.
QString titleOf(const XDatabase &database, qint32 itemId) {
    for (const XElementPtr &element : database.root()->elements()) {
        if (XItem::itemIdForElement(*element) == itemId)
            return element->name() + u':' + element->stringValueForAttributeName(u"title");
    }
    return QString();
}

ProcessResult run(const QStringList &arguments) {
    return runKstool(QStringList{QStringLiteral("doc")} + arguments);
}
} // namespace

TEST(CardDocCommands, MergeWritesTheResultAndSaysWhetherItChanged) {
    QTemporaryDir dir;
    const QString local = testDataPath(QStringLiteral("doc/merge-local.xml"));
    const QString incoming = testDataPath(QStringLiteral("doc/merge-incoming.xml"));
    const QString merged = dir.filePath(QStringLiteral("merged.xml"));
    ProcessResult result = run({QStringLiteral("merge"), local, incoming, merged});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out.trimmed(), QByteArray("changed"));

    const XDatabase database = load(merged);
    // Of the five ids, 1003 ends as a ghost and the other four as cards, which is where the count
    // of 4 below comes from.
    EXPECT_EQ(titleOf(database, 1001), QStringLiteral("card:Mail")) << "equal stamps keep the local copy";
    EXPECT_EQ(titleOf(database, 1002), QStringLiteral("card:Bank (incoming)"));
    EXPECT_EQ(titleOf(database, 1003), QStringLiteral("ghost:"));
    EXPECT_EQ(titleOf(database, 1004), QStringLiteral("card:Back again"));
    EXPECT_EQ(titleOf(database, 1005), QStringLiteral("card:New"));
    EXPECT_EQ(database.itemsWithName(u"card").size(), 4) << "the card without id is not brought in";
    // The index counts from zero, so this is the third card in document order and the check
    // depends on the order in which merge writes them.
    const XCard back(database.root()->elementWithName(u"card", 2));
    EXPECT_EQ(back.timeStamp(), 501) << "re-scored on the way in";
    EXPECT_EQ(back.autofill(), 1);

    const QString again = dir.filePath(QStringLiteral("again.xml"));
    // The first result now stands as the local document, so the same incoming file has nothing new
    // to bring.
    result = run({QStringLiteral("merge"), merged, incoming, again});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out.trimmed(), QByteArray("unchanged"));
    EXPECT_EQ(load(again).data(), database.data());
}

TEST(CardDocCommands, ScoreStampsOnePastTheOldStampOnce) {
    QTemporaryDir dir;
    const QString scored = dir.filePath(QStringLiteral("scored.xml"));
    ProcessResult result = run({QStringLiteral("score"), testDataPath(QStringLiteral("doc/score.xml")), scored});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out.trimmed(), QByteArray("changed"));
    const XDatabase database = load(scored);
    const XCard weak(database.root()->elementWithName(u"card"));
    // The new stamp is derived from the old one, 1000 + 1, and not from the clock, so the result
    // is the same whenever the test runs.
    EXPECT_EQ(weak.timeStamp(), 1001);
    EXPECT_EQ(weak.firstStamp(), 900);
    EXPECT_TRUE(weak.hasWeakPasswords());
    EXPECT_EQ(XCard(database.root()->elementWithName(u"card", 1)).timeStamp(), 2000);

    const QString twice = dir.filePath(QStringLiteral("twice.xml"));
    // The weak-password mark is already in the file by now, so there is nothing to change and no
    // second stamp.
    result = run({QStringLiteral("score"), scored, twice});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out.trimmed(), QByteArray("unchanged"));
}

TEST(CardDocCommands, BadArgumentsAndFiles) {
    QTemporaryDir dir;
    // Exit code 1 stands for wrong arguments and 2 for a file that cannot be read. In the second
    // case nothing goes to standard output and no result file is left, so a script can rely on
    // either sign.
    EXPECT_EQ(run({QStringLiteral("merge"), QStringLiteral("only-one")}).exitCode, 1);
    const ProcessResult missing = run({QStringLiteral("score"), dir.filePath(QStringLiteral("missing.xml")),
                                       dir.filePath(QStringLiteral("out.xml"))});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.out.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out.xml"))));
}
