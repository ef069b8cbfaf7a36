#include "storage/DatabaseUtils.h"
#include "support/CuttingProxy.h"
#include "support/TestEnvironment.h"
#include "support/WebDavServer.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <vector>

namespace {

int environmentNumber(const char *name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

// One step of a two-device run. The parameter is the kill delay in milliseconds, the number of PUT
// bytes let through, or a random number that picks the card to delete or the damage done.
struct Step {
    enum Action { Add, Delete, Sync, KilledSync, CutSync, ServerDown, WrongPassword, Damage };
    int device;
    Action action;
    int parameter = 0;
};

std::string describe(const Step &step) {
    static const char *const names[] = {"Add",     "Delete",     "Sync",          "KilledSync",
                                        "CutSync", "ServerDown", "WrongPassword", "Damage"};
    return std::string("{") + std::to_string(step.device) + ", Step::" + names[step.action] + ", " +
           std::to_string(step.parameter) + "}";
}

// Two devices driven through kstool against a real WebDAV server behind a cutting proxy. The
// randomised test runs seeded rounds of adds, deletes and synchronisations with faults injected: a
// synchronisation killed part-way, an upload cut off, the server stopped, a wrong WebDAV password.
// After every round, clean synchronisations must leave both devices listing exactly the cards that
// must exist, and the server copy must open. KESTROVA_SYNC_FAULT_ROUNDS sets the number of rounds
// (a few by default, thousands for a long run), KESTROVA_SYNC_FAULT_SEED the seed. A failing round
// prints its steps, ready to become a fixed case. The proxy shows the server's clock in steps of
// KESTROVA_SYNC_FAULT_CLOCK_STEP seconds (10 by default), so that uploads of both devices often
// share their date, as uploads within one second do: a server without entity tags (nginx) then
// tells them apart by length at best.
class SyncFaults : public testing::TestWithParam<WebDavServer::Kind> {
protected:
    static inline const QString folder = QStringLiteral("faults");
    static inline const QString masterPassword = QStringLiteral("correct horse");

    void SetUp() override {
        QString failure;
        ASSERT_TRUE(m_server.start(&failure)) << failure.toStdString();
        // The server has its port only now.
        m_proxy.setTarget(m_server.baseUrl());
        ASSERT_TRUE(m_proxy.start());
        write(QStringLiteral("pw"), masterPassword.toUtf8() + "\n");
        write(QStringLiteral("dav-pw"), m_server.password().toUtf8() + "\n");
        write(QStringLiteral("wrong-dav-pw"), "not it\n");
        write(QStringLiteral("secret"), "hunter2\n");
    }

    void write(const QString &name, const QByteArray &bytes) {
        QFile file(m_work.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Runs kstool while this thread's event loop turns (the proxy lives on it); with killAfterMs,
    // kills it with SIGKILL after that long. The exit code, -1 when killed.
    int run(QStringList arguments, const QTemporaryDir &device, QByteArray *out = nullptr, int killAfterMs = -1,
            const QString &davPasswordFile = QStringLiteral("dav-pw")) {
        arguments.prepend(QStringLiteral("vault"));
        arguments << QStringLiteral("--data") << device.path() << QStringLiteral("--password-file")
                  << m_work.filePath(QStringLiteral("pw"));
        // Edits on the first device carry the WebDAV password, so the synchronisation an edit queues
        // reaches the server as in the application; the second device's edits leave its account to
        // sign in again at its next synchronisation.
        if (arguments.at(1) == QLatin1String("sync") || &device == &m_deviceA)
            arguments << QStringLiteral("--webdav-password-file") << m_work.filePath(davPasswordFile);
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
            ++m_tally.killed;
            return -1;
        }
        if (out)
            *out = process.readAllStandardOutput();
        m_lastOutput = process.readAllStandardOutput() + process.readAllStandardError();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QString address() const { return m_proxy.baseUrl().toString() + QLatin1Char('/') + folder; }

    bool sync(const QTemporaryDir &device, int killAfterMs = -1,
              const QString &davPasswordFile = QStringLiteral("dav-pw")) {
        ++m_tally.syncs;
        QByteArray out;
        const bool ok = run({QStringLiteral("sync")}, device, &out, killAfterMs, davPasswordFile) == 0;
        m_lastOutput.prepend(out);
        return ok;
    }

    void signIn(const QTemporaryDir &device) {
        ASSERT_EQ(run({QStringLiteral("create")}, device), 0);
        ++m_tally.syncs;
        ASSERT_EQ(run({QStringLiteral("sync"), QStringLiteral("--webdav"), address(), QStringLiteral("--webdav-user"),
                       m_server.user()},
                      device),
                  0)
            << m_lastOutput.toStdString();
    }

    void addCard(const QTemporaryDir &device, const QString &title) {
        ASSERT_EQ(
            run({QStringLiteral("add-card"), QStringLiteral("--title"), title, QStringLiteral("--login"),
                 QStringLiteral("ann"), QStringLiteral("--secret-file"), m_work.filePath(QStringLiteral("secret"))},
                device),
            0)
            << m_lastOutput.toStdString();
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

    QByteArray cloudCopy() const {
        QFile copy(QDir(m_server.rootPath()).filePath(folder + QStringLiteral("/Kestrova.db")));
        return copy.open(QIODevice::ReadOnly) ? copy.readAll() : QByteArray();
    }

    // The server copy, when there is one, opens with the master password.
    testing::AssertionResult cloudCopyOpens() const {
        const QByteArray bytes = cloudCopy();
        if (bytes.isEmpty())
            return testing::AssertionSuccess() << "no server copy";
        Error error;
        if (DatabaseUtils::loadDatabaseFromData(bytes, masterPassword, &error))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "the server copy does not open: " << error.toString().toStdString();
    }

    void apply(const Step &step) {
        SCOPED_TRACE(describe(step));
        const QTemporaryDir &device = step.device == 0 ? m_deviceA : m_deviceB;
        switch (step.action) {
        case Step::Add: {
            const QString title = QStringLiteral("card %1").arg(m_next++);
            addCard(device, title);
            m_model.insert(title);
            break;
        }
        case Step::Delete: {
            const QMap<QString, QString> present = cards(device);
            if (present.isEmpty())
                break;
            const QString id = present.keys().at(step.parameter % present.size());
            ASSERT_EQ(run({QStringLiteral("delete-card"), id}, device), 0);
            m_model.remove(present.value(id));
            break;
        }
        case Step::Sync:
            sync(device);
            break;
        case Step::KilledSync:
            sync(device, step.parameter);
            break;
        case Step::CutSync: {
            const int cutsBefore = m_proxy.cutCount();
            const QByteArray before = cloudCopy();
            m_proxy.setPutCutAfter(step.parameter);
            const bool ok = sync(device);
            m_proxy.setPutCutAfter(-1);
            const int cuts = m_proxy.cutCount() - cutsBefore;
            m_tally.cut += cuts;
            // Whatever was cut, the copy the other device reads is the one it was.
            if (cuts > 0) {
                EXPECT_FALSE(ok) << "a cut upload reported success";
                EXPECT_EQ(cloudCopy(), before);
            }
            break;
        }
        case Step::ServerDown:
            ++m_tally.stopped;
            m_server.stop();
            EXPECT_FALSE(sync(device));
            ASSERT_TRUE(m_server.start());
            m_proxy.setTarget(m_server.baseUrl());
            break;
        case Step::WrongPassword:
            ++m_tally.refused;
            EXPECT_FALSE(sync(device, -1, QStringLiteral("wrong-dav-pw")));
            break;
        case Step::Damage:
            damageCloudCopy(step.parameter);
            break;
        }
    }

    // The server copy, written by a stranger: its magic gone, cut short, or its last byte
    // (inside the encrypted data, past the key block) flipped. The devices replace it with theirs.
    void damageCloudCopy(int how) {
        QByteArray bytes = cloudCopy();
        if (bytes.isEmpty())
            return;
        ++m_tally.damaged;
        switch (how % 3) {
        case 0:
            for (char &byte : bytes)
                byte = char(byte ^ 0x5a);
            break;
        case 1:
            bytes.truncate((how / 3) % bytes.size());
            break;
        case 2:
            bytes.back() = char(bytes.back() ^ 1);
            break;
        }
        // Through the server, not on its disk: rclone would list the old size and time for minutes.
        QNetworkAccessManager network;
        QNetworkRequest request(
            QUrl(m_server.baseUrl().toString() + QLatin1Char('/') + folder + QStringLiteral("/Kestrova.db")));
        request.setRawHeader("Authorization",
                             "Basic " + (m_server.user() + QLatin1Char(':') + m_server.password()).toUtf8().toBase64());
        QNetworkReply *reply = network.put(request, bytes);
        ASSERT_TRUE(waitUntil([reply] { return reply->isFinished(); }, 30000));
        ASSERT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
        delete reply;
    }

    // Clean synchronisations bring both devices to the model; no state is stuck.
    void converge() {
        for (const QTemporaryDir *device : {&m_deviceA, &m_deviceB, &m_deviceA})
            ASSERT_TRUE(sync(*device)) << "a clean synchronisation failed: " << m_lastOutput.toStdString();
        QStringList expected = m_model.values();
        expected.sort();
        ASSERT_EQ(titles(m_deviceA), expected);
        ASSERT_EQ(titles(m_deviceB), expected);
        ASSERT_TRUE(cloudCopyOpens());
    }

    // Both devices signed in, the steps, then the check: a fixed case.
    void play(const std::vector<Step> &steps) {
        signIn(m_deviceA);
        signIn(m_deviceB);
        for (const Step &step : steps) {
            apply(step);
            if (HasFatalFailure())
                return;
        }
        converge();
    }

    WebDavServer m_server{GetParam()};
    CuttingProxy m_proxy;
    QTemporaryDir m_work, m_deviceA, m_deviceB;
    QByteArray m_lastOutput; // kstool's output of the last run
    QSet<QString> m_model;   // titles that must exist
    int m_next = 0;
    struct {
        int syncs = 0;
        int killed = 0;  // kstool killed before it ended
        int cut = 0;     // PUT connections dropped part-way
        int stopped = 0; // synchronisations against a stopped server
        int refused = 0; // synchronisations with a wrong WebDAV password
        int damaged = 0; // server copies damaged behind the server's back
    } m_tally;
};

} // namespace

TEST_P(SyncFaults, RandomRoundsWithFaultsEndWithBothDevicesEqualToTheModel) {
    m_proxy.setClockStep(environmentNumber("KESTROVA_SYNC_FAULT_CLOCK_STEP", 10));
    const int rounds = environmentNumber("KESTROVA_SYNC_FAULT_ROUNDS", 3);
    const auto seed = quint32(environmentNumber("KESTROVA_SYNC_FAULT_SEED", 20261217));
    QRandomGenerator random(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);

    int round = 0;
    const auto report = [&] {
        std::printf("[ %s ] seed %u: %d rounds, %d synchronisations; faults: %d killed, %d uploads cut, %d against a "
                    "stopped server, %d with a wrong password, %d server copies damaged\n",
                    WebDavServer::name(GetParam()).toUtf8().constData(), seed, round, m_tally.syncs, m_tally.killed,
                    m_tally.cut, m_tally.stopped, m_tally.refused, m_tally.damaged);
        std::fflush(stdout);
    };
    signIn(m_deviceA);
    signIn(m_deviceB);
    for (; round < rounds && !HasFailure(); ++round) {
        if (round > 0 && round % 100 == 0)
            report(); // a long run shows how far it got
        std::vector<Step> steps;
        for (int i = 0; i < 6; ++i) {
            const int device = int(random.bounded(2));
            switch (random.bounded(10)) {
            case 0:
            case 1:
                steps.push_back({device, Step::Add});
                break;
            case 2:
                steps.push_back({device, Step::Delete, int(random.bounded(1000))});
                break;
            case 3:
            case 4:
                steps.push_back({device, Step::Sync});
                break;
            case 5:
                steps.push_back({device, Step::KilledSync, int(random.bounded(5, 400))});
                break;
            case 6: // a cut a little into the headers or anywhere in the body
                steps.push_back({device, Step::CutSync, int(random.bounded(100, 3000))});
                break;
            case 7:
                steps.push_back({device, Step::ServerDown});
                break;
            case 8:
                steps.push_back({device, Step::WrongPassword});
                break;
            case 9:
                steps.push_back({device, Step::Damage, int(random.bounded(3000))});
                break;
            }
        }
        std::string trace = "round " + std::to_string(round) + ":";
        for (const Step &step : steps)
            trace += ' ' + describe(step);
        SCOPED_TRACE(trace);
        for (const Step &step : steps) {
            apply(step);
            if (HasFatalFailure())
                break;
        }
        if (!HasFatalFailure())
            converge();
    }
    report();
}

// Found by the randomised test (seed 7, round 19): the second device's card reached the server copy,
// which was then damaged; the first device repaired it with its own copy, which lacked that card, and
// the second device, its file unchanged since its upload, merged without uploading the card again.
TEST_P(SyncFaults, RepairedCopyLackingAnUploadedCardGetsItAgain) {
    play({{1, Step::Add}, {1, Step::Sync}, {0, Step::Damage, 0}});
    // Once in step, nothing more goes up.
    m_proxy.clearRequests();
    ASSERT_TRUE(sync(m_deviceA));
    ASSERT_TRUE(sync(m_deviceB));
    for (const QByteArray &request : m_proxy.requests())
        EXPECT_FALSE(request.startsWith("PUT ")) << request.constData();
}

TEST_P(SyncFaults, UploadCutAfterARepairIsRetriedByTheNextSynchronisation) {
    // A's card is in the cloud; B replaces the damaged copy with its own, which lacks it; A's upload
    // of the merge is cut. A's next synchronisation must still bring the card up.
    play({{0, Step::Add},
          {0, Step::ServerDown},
          {0, Step::Damage, 2261},
          {1, Step::ServerDown},
          {1, Step::Sync},
          {0, Step::CutSync, 382}});
}

TEST_P(SyncFaults, CutUploadLeavesThePreviousCloudCopyReadable) {
    signIn(m_deviceA);
    addCard(m_deviceA, QStringLiteral("Mail")); // its queued synchronisation uploads it
    const QByteArray before = cloudCopy();
    ASSERT_TRUE(cloudCopyOpens());
    ASSERT_FALSE(before.isEmpty());

    // Each edit's upload cut in the request line, early in the body, and late in it (the new copy
    // is larger than the old); then an explicit synchronisation cut the same way.
    QStringList expected{QStringLiteral("Mail")};
    for (const int cutAfter : {40, 400, int(before.size())}) {
        SCOPED_TRACE(cutAfter);
        const int cutsBefore = m_proxy.cutCount();
        m_proxy.setPutCutAfter(cutAfter);
        expected << QStringLiteral("card %1").arg(cutAfter);
        addCard(m_deviceA, expected.last());
        EXPECT_FALSE(sync(m_deviceA)) << m_lastOutput.toStdString();
        m_proxy.setPutCutAfter(-1);
        EXPECT_GE(m_proxy.cutCount(), cutsBefore + 2);
        EXPECT_EQ(cloudCopy(), before);
    }

    // The next clean synchronisation uploads the changes; the other device gets every card.
    ASSERT_TRUE(sync(m_deviceA)) << m_lastOutput.toStdString();
    signIn(m_deviceB);
    expected.sort();
    EXPECT_EQ(titles(m_deviceB), expected);
    // What a cut upload left (rclone keeps the part a cut PUT sent) is a temporary upload file,
    // never a database; the upload after the next hour deletes it.
    const QRegularExpression temporary(QStringLiteral("^Kestrova\\.db\\.[0-9a-f]{16}\\.upload$"));
    for (const QString &name : QDir(QDir(m_server.rootPath()).filePath(folder)).entryList(QDir::Files))
        EXPECT_TRUE(name == QLatin1String("Kestrova.db") || temporary.match(name).hasMatch()) << name.toStdString();
}

// Both devices upload within one second (the server's clock, seen through the proxy, stands still):
// with dates for revisions, both uploads may carry the same one. Neither device may take the other's
// copy for its own.
TEST_P(SyncFaults, UploadsOfBothDevicesInOneSecondReachEachOther) {
    m_proxy.setClockStep(24 * 3600);
    play({{0, Step::Add},
          {0, Step::Sync},
          {1, Step::Add},
          {1, Step::Sync},
          {0, Step::Sync},
          {0, Step::Delete, 0},
          {0, Step::Sync},
          {1, Step::Sync},
          {1, Step::Add},
          {1, Step::Sync},
          {0, Step::Sync}});
    // Once each has confirmed the other's last copy, nothing more goes up.
    ASSERT_TRUE(sync(m_deviceB));
    m_proxy.clearRequests();
    ASSERT_TRUE(sync(m_deviceA));
    ASSERT_TRUE(sync(m_deviceB));
    for (const QByteArray &request : m_proxy.requests())
        EXPECT_FALSE(request.startsWith("PUT ")) << request.constData();
}

TEST_P(SyncFaults, SyncWithNothingChangedSendsNoFile) {
    signIn(m_deviceA);
    addCard(m_deviceA, QStringLiteral("Mail"));
    ASSERT_TRUE(sync(m_deviceA)) << m_lastOutput.toStdString();
    // Apache calls the entity tag weak for a second after the write, strong after. A server without
    // entity tags dates the copy to the second: once that second has passed, one download confirms
    // that the copy is still this device's upload.
    QThread::msleep(2200);
    ASSERT_TRUE(sync(m_deviceA)) << m_lastOutput.toStdString();
    m_proxy.clearRequests();
    ASSERT_TRUE(sync(m_deviceA)) << m_lastOutput.toStdString();
    for (const QByteArray &request : m_proxy.requests())
        EXPECT_TRUE(request.startsWith("PROPFIND ")) << request.constData();
}

INSTANTIATE_TEST_SUITE_P(Servers, SyncFaults, testing::ValuesIn(WebDavServer::kinds()),
                         [](const testing::TestParamInfo<WebDavServer::Kind> &suite) {
                             return WebDavServer::name(suite.param).toStdString();
                         });
