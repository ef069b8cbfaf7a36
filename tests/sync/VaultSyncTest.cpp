#include "support/TestEnvironment.h"
#include "support/WebDavServer.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Two devices, each a Documents folder of its own driven through kstool, sharing one WebDAV folder
// on a real server. The folder name has a space, so every request path is encoded the same way.
class VaultSync : public testing::TestWithParam<WebDavServer::Kind> {
protected:
    static inline const QString folder = QStringLiteral("Kestrova vault/sub");

    void SetUp() override {
        QString failure;
        ASSERT_TRUE(m_server.start(&failure)) << failure.toStdString();
        write(QStringLiteral("pw"), "correct horse\n");
        write(QStringLiteral("other-pw"), "battery staple\n");
        write(QStringLiteral("dav-pw"), m_server.password().toUtf8() + "\n");
        write(QStringLiteral("wrong-dav-pw"), "not it\n");
        write(QStringLiteral("secret"), "hunter2\n");
    }

    void write(const QString &name, const QByteArray &bytes) {
        QFile file(m_work.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QString address() const {
        return m_server.baseUrl().toString() + QLatin1Char('/') +
               QString::fromLatin1(QUrl::toPercentEncoding(folder, "/"));
    }

    ProcessResult vault(const QTemporaryDir &device, QStringList arguments,
                        const QString &passwordFile = QStringLiteral("pw")) {
        arguments.prepend(QStringLiteral("vault"));
        arguments << QStringLiteral("--data") << device.path() << QStringLiteral("--password-file")
                  << m_work.filePath(passwordFile);
        return runKstool(arguments);
    }

    // A synchronisation with the stored account (or, with signIn, a new one); its one output line.
    QString sync(const QTemporaryDir &device, bool signIn = false,
                 const QString &davPasswordFile = QStringLiteral("dav-pw"),
                 const QString &passwordFile = QStringLiteral("pw")) {
        QStringList arguments{QStringLiteral("sync"), QStringLiteral("--webdav-password-file"),
                              m_work.filePath(davPasswordFile)};
        if (signIn)
            arguments << QStringLiteral("--webdav") << address() << QStringLiteral("--webdav-user") << m_server.user();
        const ProcessResult result = vault(device, arguments, passwordFile);
        const QString line = QString::fromUtf8(result.out).trimmed();
        EXPECT_EQ(result.exitCode, line == QLatin1String("sync ok") ? 0 : 2) << result.err.toStdString();
        return line;
    }

    void create(const QTemporaryDir &device, const QString &passwordFile = QStringLiteral("pw")) {
        const ProcessResult result = vault(device, {QStringLiteral("create")}, passwordFile);
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    }

    QString addCard(const QTemporaryDir &device, const QString &title,
                    const QString &passwordFile = QStringLiteral("pw")) {
        const ProcessResult result =
            vault(device,
                  {QStringLiteral("add-card"), QStringLiteral("--title"), title, QStringLiteral("--login"),
                   QStringLiteral("ann"), QStringLiteral("--secret-file"), m_work.filePath(QStringLiteral("secret")),
                   QStringLiteral("--website"), QStringLiteral("https://example.com")},
                  passwordFile);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        return QString::fromUtf8(result.out).trimmed();
    }

    // The titles of the device's live cards, sorted.
    QStringList titles(const QTemporaryDir &device, const QString &passwordFile = QStringLiteral("pw")) {
        const ProcessResult result = vault(device, {QStringLiteral("list")}, passwordFile);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        QStringList titles;
        for (const QString &line : QString::fromUtf8(result.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            titles << line.section(QLatin1Char('\t'), 1, 1);
        titles.sort();
        return titles;
    }

    QString serverFile(const QString &name) const { return QDir(m_server.rootPath()).filePath(folder + u'/' + name); }

    QByteArray serverCopy() const {
        QFile file(serverFile(QStringLiteral("Kestrova.db")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Replaces the server copy through the server, as another program would (rclone would list the
    // old size and time for minutes after a change on its disk).
    void putServerCopy(const QByteArray &bytes) {
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(address() + QStringLiteral("/Kestrova.db")));
        request.setRawHeader("Authorization",
                             "Basic " + (m_server.user() + QLatin1Char(':') + m_server.password()).toUtf8().toBase64());
        std::unique_ptr<QNetworkReply> reply(network.put(request, bytes));
        ASSERT_TRUE(waitUntil([&reply] { return reply->isFinished(); }, 30000));
        ASSERT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
    }

    WebDavServer m_server{GetParam()};
    QTemporaryDir m_work, m_deviceA, m_deviceB;
};

TEST_P(VaultSync, TwoDevicesStayInStepThroughTheServer) {
    create(m_deviceA);
    addCard(m_deviceA, QStringLiteral("Mail"));
    ASSERT_EQ(sync(m_deviceA, true), QStringLiteral("sync ok"));
    // The sign-in made the folders; its test file is gone again.
    EXPECT_TRUE(QFile::exists(serverFile(QStringLiteral("Kestrova.db"))));
    EXPECT_EQ(QDir(serverFile(QString())).entryList({QStringLiteral("*.tmp")}, QDir::Files), QStringList());

    // B starts with a database of its own under the same master password; its first
    // synchronisation merges the server copy into it.
    create(m_deviceB);
    ASSERT_EQ(sync(m_deviceB, true), QStringLiteral("sync ok"));
    EXPECT_EQ(titles(m_deviceB), QStringList{QStringLiteral("Mail")});

    // Both change before either synchronises: the later upload merges first, and nothing is lost.
    addCard(m_deviceA, QStringLiteral("Bank"));
    addCard(m_deviceB, QStringLiteral("Shop"));
    ASSERT_EQ(sync(m_deviceA), QStringLiteral("sync ok"));
    ASSERT_EQ(sync(m_deviceB), QStringLiteral("sync ok"));
    ASSERT_EQ(sync(m_deviceA), QStringLiteral("sync ok"));
    const QStringList all{QStringLiteral("Bank"), QStringLiteral("Mail"), QStringLiteral("Shop")};
    EXPECT_EQ(titles(m_deviceA), all);
    EXPECT_EQ(titles(m_deviceB), all);

    // A card deleted on one device leaves the other's list too.
    const ProcessResult listed = vault(m_deviceB, {QStringLiteral("list")});
    const QString mailLine =
        QString::fromUtf8(listed.out).split(QLatin1Char('\n')).filter(QStringLiteral("\tMail\t")).value(0);
    ASSERT_FALSE(mailLine.isEmpty());
    ASSERT_EQ(vault(m_deviceB, {QStringLiteral("delete-card"), mailLine.section(QLatin1Char('\t'), 0, 0)}).exitCode, 0);
    ASSERT_EQ(sync(m_deviceB), QStringLiteral("sync ok"));
    ASSERT_EQ(sync(m_deviceA), QStringLiteral("sync ok"));
    EXPECT_EQ(titles(m_deviceA), (QStringList{QStringLiteral("Bank"), QStringLiteral("Shop")}));
}

TEST_P(VaultSync, WrongWebDavPasswordIsAnAuthenticationError) {
    create(m_deviceA);
    ASSERT_EQ(sync(m_deviceA, true), QStringLiteral("sync ok"));

    // The stored account refused by the server, then a new sign-in whose connection test fails.
    EXPECT_TRUE(sync(m_deviceA, false, QStringLiteral("wrong-dav-pw")).startsWith(QLatin1String("sync_error 2: ")));
    EXPECT_TRUE(sync(m_deviceA, true, QStringLiteral("wrong-dav-pw")).startsWith(QLatin1String("sync_error 2: ")));
    // The right password signs the refused account in again.
    EXPECT_EQ(sync(m_deviceA), QStringLiteral("sync ok"));
}

TEST_P(VaultSync, ServerCopyUnderAnotherMasterPasswordIsPasswordsMismatch) {
    create(m_deviceA);
    addCard(m_deviceA, QStringLiteral("Mail"));
    ASSERT_EQ(sync(m_deviceA, true), QStringLiteral("sync ok"));
    const QByteArray cloudCopy = [&] {
        QFile file(serverFile(QStringLiteral("Kestrova.db")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    const QString other = QStringLiteral("other-pw");
    create(m_deviceB, other);
    addCard(m_deviceB, QStringLiteral("Shop"), other);
    EXPECT_TRUE(sync(m_deviceB, true, QStringLiteral("dav-pw"), other).startsWith(QLatin1String("sync_error 3: ")));
    // Neither copy changed.
    EXPECT_EQ(titles(m_deviceB, other), QStringList{QStringLiteral("Shop")});
    QFile file(serverFile(QStringLiteral("Kestrova.db")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), cloudCopy);
}

// One flipped bit in the server copy's key material: the copy no longer opens with the master
// password, which looks like another password. Both devices refuse to merge it until a device
// chooses to overwrite it, as the passwords-mismatch sheet's second answer does.
TEST_P(VaultSync, ServerCopyWithADamagedHeaderIsRepairedByOverwritingIt) {
    create(m_deviceA);
    addCard(m_deviceA, QStringLiteral("Mail"));
    ASSERT_EQ(sync(m_deviceA, true), QStringLiteral("sync ok"));
    create(m_deviceB);
    ASSERT_EQ(sync(m_deviceB, true), QStringLiteral("sync ok"));
    addCard(m_deviceB, QStringLiteral("Shop"));
    ASSERT_EQ(sync(m_deviceB), QStringLiteral("sync ok"));

    QByteArray damaged = serverCopy();
    ASSERT_GT(damaged.size(), 16);
    damaged[10] = char(damaged[10] ^ 0x01); // inside the key derivation's salt
    putServerCopy(damaged);
    EXPECT_TRUE(sync(m_deviceA).startsWith(QLatin1String("sync_error 3: ")));
    EXPECT_TRUE(sync(m_deviceB).startsWith(QLatin1String("sync_error 3: ")));

    const QStringList overwrite{QStringLiteral("sync"), QStringLiteral("--overwrite-cloud"),
                                QStringLiteral("--webdav-password-file"), m_work.filePath(QStringLiteral("dav-pw"))};
    const ProcessResult repaired = vault(m_deviceB, overwrite);
    EXPECT_EQ(repaired.exitCode, 0) << repaired.out.toStdString() << repaired.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(repaired.out).trimmed(), QStringLiteral("sync ok"));
    EXPECT_NE(serverCopy(), damaged);
    ASSERT_EQ(sync(m_deviceA), QStringLiteral("sync ok"));
    const QStringList both{QStringLiteral("Mail"), QStringLiteral("Shop")};
    EXPECT_EQ(titles(m_deviceA), both);
    EXPECT_EQ(titles(m_deviceB), both);
}

// What sign-ins cut short leave: a test file (names of earlier versions were random throughout) and
// the upload file of one. An hour old by the server's clock they are gone after the next sign-in; a
// younger one may be another device's sign-in under way.
TEST_P(VaultSync, SignInDeletesWhatSignInsCutShortLeftAnHourAgo) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString old = QStringLiteral("%1").arg(quint32(now.toSecsSinceEpoch() - 7200), 8, 16, QLatin1Char('0'));
    const QString young = QStringLiteral("Kestrova.fedcba9876543210.tmp");
    const QStringList stale{QStringLiteral("Kestrova.0123456789abcdef.tmp"), QStringLiteral("Kestrova.") + old +
                                                                                 QStringLiteral("0badf00d.tmp.") + old +
                                                                                 QStringLiteral("0badf00d.upload")};
    for (const QString &name : stale)
        ASSERT_TRUE(m_server.placeFile(folder + u'/' + name, QByteArray(512, 'x'), now.addSecs(-7200)));
    ASSERT_TRUE(m_server.placeFile(folder + u'/' + young, QByteArray(1024, 'x'), now.addSecs(-600)));

    create(m_deviceA);
    ASSERT_EQ(sync(m_deviceA, true), QStringLiteral("sync ok"));
    QStringList left = QDir(serverFile(QString())).entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("Kestrova.db"), young}));
}

// kstool itself never goes online; an edit of a database with an account is handed to the tool that
// does, so the synchronisation the edit queues still reaches the server before the command ends.
TEST_P(VaultSync, AnEditOfADatabaseWithAnAccountReachesTheServerWithoutASyncCommand) {
    create(m_deviceA);
    ASSERT_EQ(sync(m_deviceA, true), QStringLiteral("sync ok"));
    const QByteArray before = serverCopy();
    const ProcessResult added =
        vault(m_deviceA,
              {QStringLiteral("add-card"), QStringLiteral("--title"), QStringLiteral("Late"), QStringLiteral("--login"),
               QStringLiteral("ann"), QStringLiteral("--secret-file"), m_work.filePath(QStringLiteral("secret")),
               QStringLiteral("--website"), QStringLiteral("https://example.com"),
               QStringLiteral("--webdav-password-file"), m_work.filePath(QStringLiteral("dav-pw"))});
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    EXPECT_NE(serverCopy(), before);
    create(m_deviceB);
    ASSERT_EQ(sync(m_deviceB, true), QStringLiteral("sync ok"));
    EXPECT_EQ(titles(m_deviceB), QStringList{QStringLiteral("Late")});
}

TEST_P(VaultSync, SyncNeedsAnAccountAndItsPassword) {
    create(m_deviceA);
    // No account yet and no address given.
    EXPECT_EQ(vault(m_deviceA, {QStringLiteral("sync"), QStringLiteral("--webdav-password-file"),
                                m_work.filePath(QStringLiteral("dav-pw"))})
                  .exitCode,
              2);
    const QStringList withoutPassword{QStringLiteral("sync"), QStringLiteral("--webdav"), address(),
                                      QStringLiteral("--webdav-user"), m_server.user()};
    EXPECT_EQ(vault(m_deviceA, withoutPassword).exitCode, 1);
    // Credentials never travel in the address.
    QUrl withUser = m_server.baseUrl();
    withUser.setUserName(m_server.user());
    EXPECT_EQ(vault(m_deviceA, {QStringLiteral("sync"), QStringLiteral("--webdav"), withUser.toString(),
                                QStringLiteral("--webdav-user"), m_server.user(),
                                QStringLiteral("--webdav-password-file"), m_work.filePath(QStringLiteral("dav-pw"))})
                  .exitCode,
              1);
}

INSTANTIATE_TEST_SUITE_P(Servers, VaultSync, testing::ValuesIn(WebDavServer::kinds()),
                         [](const testing::TestParamInfo<WebDavServer::Kind> &suite) {
                             return WebDavServer::name(suite.param).toStdString();
                         });

} // namespace
