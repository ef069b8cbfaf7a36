#include "storage/DatabaseUtils.h"
#include "support/CuttingProxy.h"
#include "support/TestEnvironment.h"
#include "support/WebDavServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <array>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// Two devices driven through kstool against a real WebDAV server behind a cutting proxy, through
// seeded random rounds of adds, deletes and synchronisations with faults injected: a synchronisation
// killed part-way, an upload cut off, the server stopped, a wrong WebDAV password. After every round,
// clean synchronisations must leave both devices listing exactly the cards that must exist, and the
// server copy must open. KST_SYNC_ROUNDS sets the number of rounds, KST_SYNC_SEED the seed.
class SyncFaults : public testing::TestWithParam<WebDavServer::Kind> {
protected:
    static inline const QString folder = QStringLiteral("faults");
    static inline const QString masterPassword = QStringLiteral("correct horse");

    void SetUp() override {
        QString failure;
        ASSERT_TRUE(server.start(&failure)) << failure.toStdString();
        ASSERT_TRUE(proxy.start());
        write(QStringLiteral("pw"), masterPassword.toUtf8() + "\n");
        write(QStringLiteral("dav-pw"), server.password().toUtf8() + "\n");
        write(QStringLiteral("wrong-dav-pw"), "not it\n");
        write(QStringLiteral("secret"), "hunter2\n");
    }

    void write(const QString &name, const QByteArray &bytes) {
        QFile file(work.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Runs kstool while this thread's event loop turns (the proxy lives on it); with killAfterMs,
    // kills it with SIGKILL after that long. The exit code, -1 when killed.
    int run(QStringList arguments, const QTemporaryDir &device, QByteArray *out = nullptr, int killAfterMs = -1,
            const QString &davPasswordFile = QStringLiteral("dav-pw")) {
        arguments.prepend(QStringLiteral("vault"));
        arguments << QStringLiteral("--data") << device.path() << QStringLiteral("--password-file")
                  << work.filePath(QStringLiteral("pw"));
        if (arguments.at(1) == QLatin1String("sync"))
            arguments << QStringLiteral("--webdav-password-file") << work.filePath(davPasswordFile);
        QProcess process;
        process.start(QStringLiteral(KESTROVA_KSTOOL), arguments);
        EXPECT_TRUE(process.waitForStarted(10000));
        process.closeWriteChannel();
        const bool finished =
            waitUntil([&] { return process.state() == QProcess::NotRunning; }, killAfterMs >= 0 ? killAfterMs : 60000);
        if (!finished) {
            EXPECT_GE(killAfterMs, 0) << "kstool hung";
            process.kill();
            process.waitForFinished();
            ++faults;
            return -1;
        }
        if (out)
            *out = process.readAllStandardOutput();
        lastError = process.readAllStandardError();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QString address() const { return proxy.baseUrl().toString() + QLatin1Char('/') + folder; }

    bool sync(const QTemporaryDir &device, int killAfterMs = -1,
              const QString &davPasswordFile = QStringLiteral("dav-pw")) {
        ++syncs;
        QByteArray out;
        return run({QStringLiteral("sync")}, device, &out, killAfterMs, davPasswordFile) == 0;
    }

    void signIn(const QTemporaryDir &device) {
        ASSERT_EQ(run({QStringLiteral("create")}, device), 0);
        ASSERT_EQ(run({QStringLiteral("sync"), QStringLiteral("--webdav"), address(), QStringLiteral("--webdav-user"),
                       server.user()},
                      device),
                  0)
            << lastError.toStdString();
    }

    // The device's live cards: identifier to title.
    QMap<QString, QString> cards(const QTemporaryDir &device) {
        QByteArray out;
        EXPECT_EQ(run({QStringLiteral("list")}, device, &out), 0);
        QMap<QString, QString> cards;
        for (const QString &line : QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            cards.insert(line.section(QLatin1Char('\t'), 0, 0), line.section(QLatin1Char('\t'), 1, 1));
        return cards;
    }

    QStringList titles(const QTemporaryDir &device) {
        QStringList titles = cards(device).values();
        titles.sort();
        return titles;
    }

    WebDavServer server{GetParam()};
    CuttingProxy proxy{server.baseUrl()};
    QTemporaryDir work, deviceA, deviceB;
    QByteArray lastError; // kstool's standard error of the last run
    int syncs = 0;
    int faults = 0;
};

} // namespace

// Off until uploads from a kstool child pass through the proxy (they end "Connection closed").
TEST_P(SyncFaults, DISABLED_RandomRoundsWithFaultsEndWithBothDevicesEqualToTheModel) {
    const int rounds =
        qEnvironmentVariableIsSet("KST_SYNC_ROUNDS") ? qEnvironmentVariableIntValue("KST_SYNC_ROUNDS") : 12;
    const quint32 seed =
        qEnvironmentVariableIsSet("KST_SYNC_SEED") ? quint32(qEnvironmentVariableIntValue("KST_SYNC_SEED")) : 20261217u;
    QRandomGenerator random(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);

    signIn(deviceA);
    signIn(deviceB);
    const std::array<const QTemporaryDir *, 2> devices{&deviceA, &deviceB};
    QSet<QString> model; // titles that must exist
    int next = 0;

    for (int round = 0; round < rounds && !HasFailure(); ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        for (int step = 0; step < 6; ++step) {
            const QTemporaryDir &device = *devices[random.bounded(2)];
            switch (random.bounded(9)) {
            case 0:
            case 1: {
                const QString title = QStringLiteral("card %1").arg(next++);
                ASSERT_EQ(run({QStringLiteral("add-card"), QStringLiteral("--title"), title, QStringLiteral("--login"),
                               QStringLiteral("ann"), QStringLiteral("--secret-file"),
                               work.filePath(QStringLiteral("secret"))},
                              device),
                          0);
                model.insert(title);
                break;
            }
            case 2: {
                const QMap<QString, QString> present = cards(device);
                if (present.isEmpty())
                    break;
                const QString id = present.keys().at(int(random.bounded(quint32(present.size()))));
                ASSERT_EQ(run({QStringLiteral("delete-card"), id}, device), 0);
                model.remove(present.value(id));
                break;
            }
            case 3:
            case 4:
                sync(device);
                break;
            case 5: // killed part-way
                sync(device, int(random.bounded(5, 400)));
                break;
            case 6: // an upload cut off after a few bytes of its body
                ++faults;
                proxy.setPutCutAfter(qint64(random.bounded(300, 3000)));
                sync(device);
                proxy.setPutCutAfter(-1);
                break;
            case 7: // the server is down
                ++faults;
                server.stop();
                EXPECT_FALSE(sync(device));
                ASSERT_TRUE(server.start());
                proxy.setTarget(server.baseUrl());
                break;
            case 8: // a wrong WebDAV password
                ++faults;
                EXPECT_FALSE(sync(device, -1, QStringLiteral("wrong-dav-pw")));
                break;
            }
        }
        // Clean synchronisations bring both devices to the model; no state is stuck.
        for (const QTemporaryDir *device : {&deviceA, &deviceB, &deviceA})
            ASSERT_TRUE(sync(*device)) << "a clean synchronisation failed";
        QStringList expected = model.values();
        expected.sort();
        ASSERT_EQ(titles(deviceA), expected);
        ASSERT_EQ(titles(deviceB), expected);
        QFile copy(QDir(server.rootPath()).filePath(folder + QStringLiteral("/Kestrova.db")));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        Error error;
        ASSERT_TRUE(DatabaseUtils::loadDatabaseFromData(copy.readAll(), masterPassword, &error))
            << error.toString().toStdString();
    }
    std::printf("[ %s ] seed %u: %d rounds, %d synchronisations, %d faults\n",
                WebDavServer::name(GetParam()).toUtf8().constData(), seed, rounds, syncs, faults);
}

INSTANTIATE_TEST_SUITE_P(Servers, SyncFaults, testing::Values(WebDavServer::Kind::Rclone, WebDavServer::Kind::Apache),
                         [](const testing::TestParamInfo<WebDavServer::Kind> &suite) {
                             return WebDavServer::name(suite.param).toStdString();
                         });
