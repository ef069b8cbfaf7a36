/*
 * Runs kstool's vault commands one after another and judges each by its exit code, its output and
 * the database file it leaves. The fixture makes only a password file and a secret file, so a test
 * must run create before it can add a card. The id that add-card prints is then handed to show and
 * delete-card or looked up in the file. Nothing but the database folder links one run to the next,
 * so whatever a later command knows was saved by an earlier one. The refusal tests also compare
 * the file byte for byte with a copy read beforehand.
 */
#include "support/ManagerFixture.h"

#include <algorithm>

namespace {

// kstool vault over a Documents folder of its own; the test reads the files it leaves.
class VaultCommands : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        // Both files end in a line feed, as an editor would leave them. The tool has to drop it:
        // the card saved from the secret file is expected to hold exactly hunter2.
        write(QStringLiteral("pw"), password.toUtf8() + "\n");
        write(QStringLiteral("secret"), "hunter2\n");
    }

    // Opening for writing truncates, so a second call with the same name replaces the contents,
    // which is how a test changes the password. A failed ASSERT returns from this helper only; the
    // calling test runs on.
    void write(const QString &name, const QByteArray &bytes) {
        QFile file(m_work.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Takes the list by value because it adds to it: the word vault in front, the folder and
    // password options behind. The exit code is left to the caller, since many of these runs are
    // meant to fail.
    ProcessResult vault(QStringList arguments) {
        arguments.prepend(QStringLiteral("vault"));
        arguments << QStringLiteral("--data") << m_dir.path() << QStringLiteral("--password-file")
                  << m_work.filePath(QStringLiteral("pw"));
        return runKstool(arguments);
    }

    // Returns the id the tool prints. Output that is no number gives 0, below any id the tests
    // accept. The exit code is checked with EXPECT because ASSERT does not compile in a function
    // that returns a value.
    qint32 addCard(const QString &title, const QString &login) {
        const ProcessResult result =
            vault({QStringLiteral("add-card"), QStringLiteral("--title"), title, QStringLiteral("--login"), login,
                   QStringLiteral("--secret-file"), m_work.filePath(QStringLiteral("secret")),
                   QStringLiteral("--website"), QStringLiteral("https://mail.example.com")});
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        return result.out.trimmed().toInt();
    }

    // Kept apart from m_dir, so the helper files never lie among the database files. The folder is
    // removed together with the fixture.
    QTemporaryDir m_work;
};

TEST_F(VaultCommands, AddedCardIsInTheDatabaseFile) {
    ProcessResult created = vault({QStringLiteral("create")});
    ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
    // A second create in the same folder must be refused, not start the database afresh.
    EXPECT_EQ(vault({QStringLiteral("create")}).exitCode, 2);

    const qint32 itemId = addCard(QStringLiteral("Mail"), QStringLiteral("bob"));
    ASSERT_GE(itemId, 1000);
    const auto file = readFile(QString());
    ASSERT_TRUE(file);
    const XCardPtr card = cardInFile(*file, itemId);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->title(), QStringLiteral("Mail"));
    EXPECT_EQ(card->login(), QStringLiteral("bob"));
    EXPECT_EQ(card->password(), QStringLiteral("hunter2"));
    EXPECT_EQ(card->website(), QStringLiteral("https://mail.example.com"));
    EXPECT_FALSE(card->isTemplate());
    // Scored as it was saved: the next load has nothing to re-score.
    EXPECT_FALSE(card->needsScoring());
}

TEST_F(VaultCommands, ListShowsLiveCardsInIdOrderAndDeleteTrashesThenGhosts) {
    ASSERT_EQ(vault({QStringLiteral("create")}).exitCode, 0);
    const qint32 first = addCard(QStringLiteral("One"), QStringLiteral("ann"));
    const qint32 second = addCard(QStringLiteral("Two"), QStringLiteral("ben"));
    QStringList expected;
    // The map sorts by id, so the expected order holds whichever card got the lower one. With ids
    // 1000 and 1001 the lines are 1000, One, ann and then 1001, Two, ben, parted by tabs.
    for (const auto &[itemId, line] :
         std::map<qint32, QString>{{first, QStringLiteral("One\tann")}, {second, QStringLiteral("Two\tben")}})
        expected << QStringLiteral("%1\t%2").arg(itemId).arg(line);
    ProcessResult listed = vault({QStringLiteral("list")});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(listed.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);

    ASSERT_EQ(vault({QStringLiteral("delete-card"), QString::number(first)}).exitCode, 0);
    auto file = readFile(QString());
    ASSERT_TRUE(file && cardInFile(*file, first));
    EXPECT_TRUE(cardInFile(*file, first)->isDeleted());
    EXPECT_FALSE(vault({QStringLiteral("list")}).out.contains("One"));
    // The trashed card and the seed's templates are there when all are asked for.
    const QByteArray all = vault({QStringLiteral("list"), QStringLiteral("--all")}).out;
    EXPECT_TRUE(all.contains("\tOne\tann"));
    // The two added cards account for two line ends; a third can come only from something the
    // plain list leaves out.
    EXPECT_GT(all.count('\n'), 2);

    // Deleting a card that is already in the trash removes it from the file and leaves a ghost
    // under its id. A third delete then finds no card and fails.
    ASSERT_EQ(vault({QStringLiteral("delete-card"), QString::number(first)}).exitCode, 0);
    file = readFile(QString());
    EXPECT_FALSE(cardInFile(*file, first));
    EXPECT_TRUE(ghostInFile(*file, first));
    EXPECT_EQ(vault({QStringLiteral("delete-card"), QString::number(first)}).exitCode, 2);
}

TEST_F(VaultCommands, ShowPrintsOneCardWithItsFieldsAndFailsOnAnUnknownId) {
    ASSERT_EQ(vault({QStringLiteral("create")}).exitCode, 0);
    const qint32 itemId = addCard(QStringLiteral("Mail"), QStringLiteral("bob"));
    const ProcessResult shown = vault({QStringLiteral("show"), QString::number(itemId)});
    ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    const QStringList lines = QString::fromUtf8(shown.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : {QStringLiteral("type\tcard"), QStringLiteral("title\tMail"),
                                QStringLiteral("template\tno"), QStringLiteral("deleted\tno")})
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    // Accepts any field name between the prefix and the value. The tab before the value makes it
    // match whole, so a value such as xbob would not pass for bob.
    const auto fieldWithValue = [&](const QString &value) {
        return std::any_of(lines.begin(), lines.end(), [&](const QString &line) {
            return line.startsWith(QLatin1String("field\t")) && line.endsWith(QLatin1Char('\t') + value);
        });
    };
    EXPECT_TRUE(fieldWithValue(QStringLiteral("bob")));
    EXPECT_TRUE(fieldWithValue(QStringLiteral("hunter2")));
    // Only one card was added, so the id after it is free.
    EXPECT_EQ(vault({QStringLiteral("show"), QString::number(itemId + 1)}).exitCode, 2);
    EXPECT_NE(vault({QStringLiteral("show")}).exitCode, 0);
}

TEST_F(VaultCommands, ASaveThatCannotReachTheFileFails) {
    ASSERT_EQ(vault({QStringLiteral("create")}).exitCode, 0);
    const qint32 existing = addCard(QStringLiteral("Mail"), QStringLiteral("bob"));
    const QByteArray file = [&] {
        QFile database(m_dir.filePath(QStringLiteral("Kestrova.db")));
        return database.open(QIODevice::ReadOnly) ? database.readAll() : QByteArray();
    }();
    // Room for the small files the tool writes, not for a copy of the database.
    const qint64 room = file.size() / 2;
    const QStringList commands[] = {
        {QStringLiteral("add-card"), QStringLiteral("--title"), QStringLiteral("Bank"), QStringLiteral("--secret-file"),
         m_work.filePath(QStringLiteral("secret"))},
        {QStringLiteral("delete-card"), QString::number(existing)},
        // An import counts its cards only once they are in the file.
        {QStringLiteral("import"), QStringLiteral("--format"), QStringLiteral("Bitwarden (.csv)"),
         testDataPath(u"import/bitwarden/bitwarden_export.csv"_qs)},
    };
    // Built by hand because vault() has no parameter for the size limit. The commands share one
    // database, which works only because each failed run must leave it unchanged for the next.
    for (const QStringList &command : commands) {
        QStringList arguments = command;
        arguments.prepend(QStringLiteral("vault"));
        arguments << QStringLiteral("--data") << m_dir.path() << QStringLiteral("--password-file")
                  << m_work.filePath(QStringLiteral("pw"));
        const ProcessResult result = runKstool(arguments, QByteArray(), room);
        EXPECT_EQ(result.exitCode, 2) << command.first().toStdString();
        EXPECT_TRUE(result.err.contains("database_error 2: ")) << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << "no id for a card that is not on disk: " << result.out.toStdString();
        QFile database(m_dir.filePath(QStringLiteral("Kestrova.db")));
        ASSERT_TRUE(database.open(QIODevice::ReadOnly));
        EXPECT_EQ(database.readAll(), file) << "the file stays as it was";
    }
    // Looks for stray database files left by the failed saves. Kestrova.db has no underscore and
    // so does not match the pattern.
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("*_*.db")}, QDir::Files), QStringList());
}

// A secret that would make the file one no open accepts is refused with the reason; the file and
// every card in it stay as they were.
TEST_F(VaultCommands, ACardTooLargeToSaveIsRefusedAndTheDatabaseStillOpens) {
    ASSERT_EQ(vault({QStringLiteral("create")}).exitCode, 0);
    const qint32 existing = addCard(QStringLiteral("Mail"), QStringLiteral("bob"));
    const QByteArray file = [&] {
        QFile database(m_dir.filePath(QStringLiteral("Kestrova.db")));
        return database.open(QIODevice::ReadOnly) ? database.readAll() : QByteArray();
    }();
    // 17 << 20 is 17,825,792 bytes, or 17 MiB in a single secret. The save is refused for its size
    // with code 4, where a write that fails gives code 2.
    write(QStringLiteral("huge"), QByteArray(17 << 20, 'x'));
    const ProcessResult added = vault({QStringLiteral("add-card"), QStringLiteral("--title"), QStringLiteral("Huge"),
                                       QStringLiteral("--secret-file"), m_work.filePath(QStringLiteral("huge"))});
    EXPECT_EQ(added.exitCode, 2);
    EXPECT_TRUE(added.err.contains("database_error 4: The database is too large to save")) << added.err.toStdString();
    EXPECT_TRUE(added.out.isEmpty()) << added.out.toStdString();
    QFile database(m_dir.filePath(QStringLiteral("Kestrova.db")));
    ASSERT_TRUE(database.open(QIODevice::ReadOnly));
    EXPECT_EQ(database.readAll(), file);

    const ProcessResult listed = vault({QStringLiteral("list")});
    EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    // Comparing the whole output shows that the old card is still there, that the refused one is
    // not, and that templates stay hidden without --all.
    EXPECT_EQ(listed.out, QByteArray::number(existing) + "\tMail\tbob\n");
}

TEST_F(VaultCommands, WrongPasswordOrMissingDatabaseFails) {
    // With no database yet, list must fail without making one: the create that follows would exit
    // with 2 if it found a file.
    EXPECT_EQ(vault({QStringLiteral("list")}).exitCode, 2);
    ASSERT_EQ(vault({QStringLiteral("create")}).exitCode, 0);
    write(QStringLiteral("pw"), "wrong\n");
    const ProcessResult result = vault({QStringLiteral("list")});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.contains("database_error 6"));
    // The error must not repeat the password that was tried.
    EXPECT_FALSE(result.err.contains("wrong"));
}

} // namespace
