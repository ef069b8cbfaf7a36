/*
 * Runs the kstool "db encrypt" and "db decrypt" commands on files in a temporary folder and checks
 * exit codes, error text, file modes and contents. The fixture prepares two password files and an
 * input document, and each test then drives the tool through one helper that turns bare names into
 * paths in that folder. Encrypted output is also opened through DatabaseUtils, which ties the
 * tool's format to the one the program itself reads. The failure test keeps a copy of the good
 * database and compares it at the end, so a failing command may not touch it.
 */
#include "foundation/XDatabase.h"
#include "platform/Paths.h"
#include "storage/DatabaseUtils.h"
#include "support/FileMode.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class DbCommands : public testing::Test {
protected:
    void SetUp() override {
        // The password is non-ASCII, given here as its UTF-8 bytes, and the file ends in a line
        // break. "wrong" is a prefix of it, so a tool that cut the password at the space or at the
        // first non-ASCII byte would show up.
        write(QStringLiteral("pw"), "s3cret \xc3\xa4\n");
        write(QStringLiteral("wrong"), "s3cret");
        // The document as the program writes it, so that a round trip can be compared byte for byte.
        QFile source(testDataPath(QStringLiteral("doc/roundtrip.xml")));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        XDatabase database;
        ASSERT_TRUE(database.parseData(source.readAll()));
        // The fixture file is parsed and serialised once, so later comparisons do not depend on
        // how the file on disk was formatted.
        m_document = database.data();
        write(QStringLiteral("in.xml"), m_document);
    }

    void write(const QString &name, const QByteArray &bytes) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Answers an empty array when the file cannot be opened, so a missing output shows as a failed
    // comparison with the document.
    QByteArray read(const QString &name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    ProcessResult db(const QString &command, const QString &passwordFile, const QString &in, const QString &out) {
        return runKstool({QStringLiteral("db"), command, QStringLiteral("--password-file"), path(passwordFile),
                          path(in), path(out)});
    }

    QTemporaryDir m_dir;
    QByteArray m_document;
};

} // namespace

TEST_F(DbCommands, EncryptThenDecryptGivesTheDocumentBackByteForByte) {
    ProcessResult result =
        db(QStringLiteral("encrypt"), QStringLiteral("pw"), QStringLiteral("in.xml"), QStringLiteral("Kestrova.db"));
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(fileMode(path(QStringLiteral("Kestrova.db"))), 0600);
    // An empty or missing file would pass this check too; the load below is what proves that the
    // content is there.
    EXPECT_FALSE(read(QStringLiteral("Kestrova.db")).contains("Work"));

    // Written exactly as a save writes: the program's pipeline opens it with the file's password,
    // whose final line break is not part of it.
    Paths::setDocumentsDirectory(m_dir.path());
    Error error;
    EXPECT_EQ(DatabaseUtils::loadDatabaseFromFile(QStringLiteral("Kestrova.db"), QString::fromUtf8("s3cret \xc3\xa4"),
                                                  &error),
              m_document);

    result =
        db(QStringLiteral("decrypt"), QStringLiteral("pw"), QStringLiteral("Kestrova.db"), QStringLiteral("out.xml"));
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(read(QStringLiteral("out.xml")), m_document);
    EXPECT_EQ(fileMode(path(QStringLiteral("out.xml"))), 0600);
}

TEST_F(DbCommands, FailuresPrintTheDatabaseErrorAndExit2) {
    ASSERT_EQ(
        db(QStringLiteral("encrypt"), QStringLiteral("pw"), QStringLiteral("in.xml"), QStringLiteral("Kestrova.db"))
            .exitCode,
        0);
    const QByteArray file = read(QStringLiteral("Kestrova.db"));

    ProcessResult result = db(QStringLiteral("decrypt"), QStringLiteral("wrong"), QStringLiteral("Kestrova.db"),
                              QStringLiteral("out.xml"));
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.startsWith("database_error 6: ")) << result.err.toStdString();
    EXPECT_FALSE(result.err.contains("s3cret"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("out.xml"))));

    // An output folder that is missing is not made; one that cannot exist (its parent is a file) fails alike.
    for (const char *out : {"missing/Kestrova.db", "in.xml/Kestrova.db"}) {
        result =
            db(QStringLiteral("encrypt"), QStringLiteral("pw"), QStringLiteral("in.xml"), QString::fromLatin1(out));
        EXPECT_EQ(result.exitCode, 2) << out;
        EXPECT_TRUE(result.err.startsWith("no folder ")) << result.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("missing"))));
    // This file was used as a folder in the second path above, so it must still hold the document
    // and not output.
    EXPECT_EQ(read(QStringLiteral("in.xml")), m_document);

    result =
        db(QStringLiteral("decrypt"), QStringLiteral("pw"), QStringLiteral("missing.db"), QStringLiteral("out.xml"));
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.startsWith("database_error 1: ")) << result.err.toStdString();

    // The failed decryptions and encryptions above must leave the good database byte for byte as
    // it was.
    EXPECT_EQ(read(QStringLiteral("Kestrova.db")), file);
    // Without --password-file the command line itself is wrong, which exits with 1, while a
    // command that starts and then fails exits with 2.
    EXPECT_EQ(runKstool({QStringLiteral("db"), QStringLiteral("encrypt"), path(QStringLiteral("in.xml")),
                         path(QStringLiteral("x.db"))})
                  .exitCode,
              1);
}
