// Saves killed at random moments: the database file always opens and holds every card whose save
// had completed, and what the killed saves left behind goes at the next start.
#include "support/ManagerFixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>

namespace {

// Runs the command-line tool as a separate process on the fixture's database folder, so that it
// can be killed without harm to the test. Arguments are built here once, so that killed and
// completed saves run the same command.
class SaveDurability : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        write(QStringLiteral("pw"), password.toUtf8() + "\n");
        write(QStringLiteral("secret"), "hunter2\n");
    }

    void write(const QString &name, const QByteArray &bytes) {
        QFile file(m_work.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QStringList vaultArguments(const QStringList &command) const {
        return QStringList{QStringLiteral("vault")} + command +
               QStringList{QStringLiteral("--data"), m_dir.path(), QStringLiteral("--password-file"),
                           m_work.filePath(QStringLiteral("pw"))};
    }

    QStringList addCardArguments(int round) const {
        return vaultArguments({QStringLiteral("add-card"), QStringLiteral("--title"),
                               QStringLiteral("Card %1").arg(round), QStringLiteral("--login"),
                               QStringLiteral("user%1").arg(round), QStringLiteral("--secret-file"),
                               m_work.filePath(QStringLiteral("secret"))});
    }

    // The names of killed saves' files either contain an underscore or start with a dot, hence the
    // Hidden flag. The test ends by expecting an empty list, so the database file itself must not
    // match.
    QStringList temporaryFiles() const {
        return QDir(m_dir.path())
            .entryList({QStringLiteral("*_*.db"), QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden);
    }

    // Kept apart from m_dir, so that the password and secret files do not lie among the database
    // files.
    QTemporaryDir m_work;
};

TEST_F(SaveDurability, ASaveKilledAtAnyMomentLosesNoCompletedCard) {
    ASSERT_EQ(runKstool(vaultArguments({QStringLiteral("create")})).exitCode, 0);

    // How long one whole add-card takes here, so that kills fall across all of it.
    QElapsedTimer timer;
    timer.start();
    const ProcessResult first = runKstool(addCardArguments(0));
    // At least 50 ms, so that the range of delays drawn from it never shrinks to nothing.
    const qint64 fullRunMs = qMax<qint64>(timer.elapsed(), 50);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    QSet<qint32> completed{first.out.trimmed().toInt()};

    // The fixed seed repeats the same sequence of draws, though the delays still scale with the
    // measured time.
    QRandomGenerator random(20240101);
    int killed = 0;
    for (int round = 1; round <= 36; ++round) {
        QProcess process;
        process.start(QStringLiteral(KESTROVA_KSTOOL), addCardArguments(round));
        ASSERT_TRUE(process.waitForStarted(10000));
        // Reaches a fifth beyond a full run: with 200 ms measured, delays are 0 to 239 ms, so some
        // saves can complete and others are cut off.
        const int killAfterMs = int(random.bounded(fullRunMs * 6 / 5));
        if (!process.waitForFinished(killAfterMs)) {
            process.kill();
            process.waitForFinished(10000);
            ++killed;
        }
        // A killed save may or may not have reached the file, so its card is not demanded. Exit
        // code 0 is the promise that the card is stored.
        if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            completed.insert(process.readAllStandardOutput().trimmed().toInt());

        // Opened after each round rather than once at the end, so that a failure names the round
        // that caused it.
        const auto file = readFile(QString());
        ASSERT_TRUE(file) << "round " << round << ": the database no longer opens";
        for (qint32 itemId : completed)
            ASSERT_TRUE(cardInFile(*file, itemId)) << "round " << round << ": card " << itemId << " was lost";
    }
    // Without a single kill the rounds above would prove nothing about interrupted saves.
    EXPECT_GT(killed, 0);
    // toInt gives 0 for text that is not a number, so a 0 here means that a successful run printed
    // no item id.
    EXPECT_FALSE(completed.contains(0));

    // Temporary files of killed saves, once old enough to belong to no running save, go at the next start.
    const QStringList left = temporaryFiles();
    for (const QString &name : left) {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Backdated by two minutes instead of waiting for the files to age.
        file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-120), QFileDevice::FileModificationTime);
    }
    const ProcessResult list = runKstool(vaultArguments({QStringLiteral("list")}));
    EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
    EXPECT_EQ(temporaryFiles(), QStringList()) << left.join(u' ').toStdString();
}

} // namespace
