/*
 * Runs the kstool program and judges it from outside, by exit code, output and error text. The
 * plain import command only prints a conversion, while vault import has to merge the cards into a
 * database, so those tests create a database first and count its cards before and after. The count
 * is read from the stored document through the fixture, not from what kstool prints. Input files
 * that the tests write themselves must be closed before kstool is started on them.
 */
#include "foundation/XDatabase.h"
#include "support/ManagerFixture.h"

namespace {

// kstool import and vault import over a Documents folder of their own, as a user would run them.
class ImportCommands : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        // The file object closes, and so flushes, when it goes out of scope at the end of SetUp,
        // before a test body can start kstool.
        QFile file(m_work.filePath(QStringLiteral("pw")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(password.toUtf8() + "\n");
    }

    ProcessResult vault(QStringList arguments) {
        arguments.prepend(QStringLiteral("vault"));
        arguments << QStringLiteral("--data") << m_dir.path() << QStringLiteral("--password-file")
                  << m_work.filePath(QStringLiteral("pw"));
        return runKstool(arguments);
    }

    // Returns -1 for a document that cannot be read, which keeps that case apart from a database
    // with 0 cards.
    int cardCount() {
        const auto document = readFile(QString());
        return document ? int(document->itemsWithName(QStringLiteral("card")).size()) : -1;
    }

    // Kept apart from m_dir, the folder handed to --data, so the password file and the test's
    // input files never lie among the databases.
    QTemporaryDir m_work;
};

} // namespace

TEST_F(ImportCommands, ListAndConvertPrintTheWizardsView) {
    const ProcessResult list = runKstool({QStringLiteral("import"), QStringLiteral("--list")});
    ASSERT_EQ(list.exitCode, 0);
    const QStringList names = QString::fromUtf8(list.out).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_LT(names.indexOf(u"Google Chrome"_qs), names.indexOf(u"Kestrova (.xml)"_qs));
    // Holds only if case is ignored: by character code the capital M of MYKI would come before the
    // small m of mSecure.
    EXPECT_LT(names.indexOf(u"mSecure 6"_qs), names.indexOf(u"MYKI"_qs));
    // indexOf gives -1 for a name that is absent, so 0 or more means it is listed.
    EXPECT_GE(names.indexOf(u"Universal Password Manager"_qs), 0);

    const ProcessResult converted =
        runKstool({QStringLiteral("import"), QStringLiteral("--format"), QStringLiteral("Google Chrome"),
                   testDataPath(u"import/chrome/Chrome Passwords.csv"_qs)});
    ASSERT_EQ(converted.exitCode, 0) << converted.err.toStdString();
    const QString out = QString::fromUtf8(converted.out);
    // Standard output starts with the log, the label before its first card; the converted XML
    // follows it.
    EXPECT_TRUE(out.startsWith(u"Label: 'Google Chrome'\nCard: 'mail.example.com'\n"_qs)) << out.toStdString();
    // The log hides the password; the document itself carries it.
    EXPECT_FALSE(out.section(u"<?xml"_qs, 0, 0).contains(u"m41l"_qs));
    EXPECT_TRUE(out.contains(u"<card title=\"accounts.example.org\""_qs));

    const ProcessResult unknown = runKstool({QStringLiteral("import"), QStringLiteral("--format"),
                                             QStringLiteral("Nonesuch"), testDataPath(u"import/second.csv"_qs)});
    EXPECT_EQ(unknown.exitCode, 2);
}

// A file of another kind given as a Bitwarden export parses as nothing: an error, not an empty import.
TEST_F(ImportCommands, AFileWithNothingRecognisableFailsWithAClearMessage) {
    QFile garbage(m_work.filePath(QStringLiteral("garbage.csv")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("Lorem ipsum dolor sit amet\nconsectetur, adipiscing elit\n\x01\x02\x03 sed do\n");
    // Without this the text could still sit in the buffer of the file object when kstool opens the
    // file.
    garbage.close();
    const QStringList arguments{QStringLiteral("import"), QStringLiteral("--format"),
                                QStringLiteral("Bitwarden (.csv)"), garbage.fileName()};
    const ProcessResult converted = runKstool(arguments);
    EXPECT_NE(converted.exitCode, 0);
    EXPECT_TRUE(converted.err.contains("No cards were found in the file.")) << converted.err.toStdString();
    EXPECT_FALSE(converted.out.contains("<?xml"));

    ASSERT_EQ(vault({QStringLiteral("create")}).exitCode, 0);
    // The tests compare with this count rather than with 0, so they do not depend on what a new
    // database contains.
    const int before = cardCount();
    const ProcessResult imported = vault(arguments);
    EXPECT_NE(imported.exitCode, 0);
    EXPECT_TRUE(imported.err.contains("No cards were found in the file.")) << imported.err.toStdString();
    EXPECT_EQ(cardCount(), before);
}

TEST_F(ImportCommands, VaultImportMergesOnlyAWholeSuccessfulRun) {
    ASSERT_EQ(vault({QStringLiteral("create")}).exitCode, 0);
    const int before = cardCount();

    const ProcessResult imported =
        vault({QStringLiteral("import"), QStringLiteral("--format"), QStringLiteral("Bitwarden (.csv)"),
               testDataPath(u"import/bitwarden/bitwarden_export.csv"_qs)});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    // On success vault import prints the number of cards it added; the line end is trimmed off.
    EXPECT_EQ(imported.out.trimmed(), "4");
    EXPECT_EQ(cardCount(), before + 4);
    const ProcessResult listed = vault({QStringLiteral("list")});
    EXPECT_TRUE(listed.out.contains("Mastodon\tann@example.com")) << listed.out.toStdString();

    // The second file fails to parse: nothing of the run reaches the database, not even the first file.
    QFile broken(m_work.filePath(QStringLiteral("broken.csv")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // After the closing quote of "B" only a comma or the end of the line may follow, so the c
    // makes the reader stop with an error.
    broken.write("name,url,username,password\n\"B\"c,https://b.example,bob,pw\n");
    broken.close();
    // The good file stands first on purpose: its cards are already converted when the second file
    // fails, and they still must not be merged.
    const ProcessResult failed =
        vault({QStringLiteral("import"), QStringLiteral("--format"), QStringLiteral("Google Chrome"),
               testDataPath(u"import/chrome/Chrome Passwords.csv"_qs), broken.fileName()});
    EXPECT_EQ(failed.exitCode, 2);
    EXPECT_TRUE(failed.err.contains("csv_error 1: Unexpected delimiter")) << failed.err.toStdString();
    // The 4 cards of the earlier, successful import remain; the failed run neither adds to them
    // nor takes them back.
    EXPECT_EQ(cardCount(), before + 4);
}
