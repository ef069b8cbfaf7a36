/*
 * Runs WebDAV synchronisation end to end against a server that each test starts. One test goes
 * through the widgets, from the progress strip to a finished sync, and then reads the card back
 * with the command-line tool; the other sets the account up in code, damages the stored database
 * and repairs it through the mismatch sheet. Both create their data under the manual clock, finish
 * its tasks and only then switch to real time. From there sync progress is polled with waitUntil,
 * because it needs the event loop to keep turning.
 */
#include "support/ManagerFixture.h"
#include "support/OpenDialogs.h"

#include "platform/Strings.h"
#include "platform/ui/CustomAlert.h"
#include "support/WebDavServer.h"
#include "sync/Cloud.h"
#include "sync/CloudDriverRegistry.h"
#include "sync/SyncNames.h"
#include "sync/WebDavDriver.h"
#include "sync/ui/ConfigureCloudSheetController.h"
#include "sync/ui/ResolveErrorUtils.h"
#include "sync/ui/SyncProgressViewController.h"
#include "sync/ui/WebDavSheetController.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QThread>
#include <future>

namespace {

// The way a user takes: the strip's Resolve, the configuration sheet, the WebDAV row and sheet, typed
// address and credentials against a real server; then a second device sees the same cards.
class CloudSignInFlowTest : public ManagerTest {
protected:
    // The driver and its sheet are plugged into static points shared by the whole process, so
    // whatever is plugged here has to be taken out again in TearDown.
    void SetUp() override {
        ManagerTest::SetUp();
        CloudDriverRegistry::plug(SyncNames::Kind::webdav, CloudDriverRegistry::factoryOf<WebDavDriver>());
        WebDavDriver::sheetPresenterSeam.plug(&WebDavSheetController::present);
        m_window.resize(600, 400);
        m_window.show();
    }
    // Dialogs close first, while the window and the plugged driver still exist. The clock goes
    // back to its manual start before the base class cleans up, since the tests leave it running
    // in real time.
    void TearDown() override {
        OpenDialogs::closeAll();
        WebDavDriver::sheetPresenterSeam.plug({});
        CloudDriverRegistry::plug(SyncNames::Kind::webdav, {});
        Clock::setManual(startMs);
        ManagerTest::TearDown();
    }

    // As a member it outlives the test body, so the strip, a local child of it, is destroyed
    // before its parent.
    QWidget m_window;
};

TEST_F(CloudSignInFlowTest, WebDavTypedIntoTheSheetKeepsASecondDeviceInStep) {
    WebDavServer server(WebDavServer::Kind::Rclone);
    QString failure;
    ASSERT_TRUE(server.start(&failure)) << failure.toStdString();
    auto main = createMain();
    addCard(*main->model(), QStringLiteral("Mail"));
    finishAllTasks();
    // Requests time out by the clock; from here the flow waits on a real server.
    Clock::setReal();

    QStringList alerts;
    // Answers each alert with its first button, so none of them holds up the flow, and keeps the
    // texts for the checks and the failure message below.
    CustomAlert::setAnswerHook([&alerts](const CustomAlert &alert) {
        alerts << alert.informativeText();
        return CustomAlert::firstButtonReturn;
    });
    SyncProgressViewController strip(&m_window);
    ASSERT_FALSE(strip.isHidden());
    QTest::mouseClick(strip.findChild<QPushButton *>(QStringLiteral("resolveButton")), Qt::LeftButton);
    ASSERT_TRUE(
        waitUntil([] { return OpenDialogs::visible<QDialog>(QStringLiteral("ConfigureCloudSheetController")); }));
    auto *configure = OpenDialogs::visible<QDialog>(QStringLiteral("ConfigureCloudSheetController"));
    QTest::mouseClick(configure->findChild<QRadioButton *>(QStringLiteral("radioButton_webdav")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return OpenDialogs::visible<QDialog>(QStringLiteral("WebDavSheetController")); }));

    auto *sheet = OpenDialogs::visible<QDialog>(QStringLiteral("WebDavSheetController"));
    // Moves one entry down from the default; the connection test later uses whatever protocol this
    // leaves selected.
    QTest::keyClick(sheet->findChild<QComboBox *>(QStringLiteral("protocol")), Qt::Key_Down);
    // Key events make the line edits report typing as a user's would, which setText does not do in
    // full: it sends no textEdited.
    const auto type = [sheet](const char *field, const QString &value) {
        QTest::keyClicks(sheet->findChild<QLineEdit *>(QString::fromLatin1(field)), value);
    };
    type("host", server.baseUrl().host());
    type("port", QString::number(server.baseUrl().port()));
    type("localPath", QStringLiteral("Kestrova"));
    type("userName", server.user());
    type("password", server.password());
    auto *ok = sheet->findChild<QPushButton *>(QStringLiteral("okButton"));
    // Nothing waits here: the button has to be enabled by the time the last key is handled.
    ASSERT_TRUE(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);

    // The connection test passes, the sheet ends, the account signs in and the first sync runs.
    ASSERT_TRUE(waitUntil([&] { return main->lastSyncCompletion().has_value(); }, 30000))
        << alerts.join(u'|').toStdString();
    // This looks for an alert whose whole text is the host, not one that merely mentions it.
    EXPECT_TRUE(alerts.contains(server.baseUrl().host()));
    EXPECT_EQ(main->cloudName(), SyncNames::Kind::webdav);
    EXPECT_TRUE(waitUntil([&] { return strip.isHidden(); }));

    // A second device, through the command-line tool.
    QTemporaryDir work, device;
    // A failed assertion in here leaves only the helper; it is recorded and the test goes on.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(work.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // The second device uses the same database password as the first, which it needs to open the
    // copy on the server.
    write(QStringLiteral("pw"), password.toUtf8() + "\n");
    write(QStringLiteral("dav-pw"), server.password().toUtf8() + "\n");
    // Both devices keep separate data directories, so the server is the only way a card can pass
    // between them.
    const QStringList common{QStringLiteral("--data"), device.path(), QStringLiteral("--password-file"),
                             work.filePath(QStringLiteral("pw"))};
    ASSERT_EQ(runKstool(QStringList{QStringLiteral("vault"), QStringLiteral("create")} + common).exitCode, 0);
    // The address ends in the folder typed into the sheet as localPath, so both devices meet at
    // the same file.
    const ProcessResult synced =
        runKstool(QStringList{QStringLiteral("vault"), QStringLiteral("sync"), QStringLiteral("--webdav-password-file"),
                              work.filePath(QStringLiteral("dav-pw")), QStringLiteral("--webdav"),
                              server.baseUrl().toString() + QStringLiteral("/Kestrova"),
                              QStringLiteral("--webdav-user"), server.user()} +
                  common);
    ASSERT_EQ(synced.exitCode, 0) << synced.err.toStdString();
    const ProcessResult listed = runKstool(QStringList{QStringLiteral("vault"), QStringLiteral("list")} + common);
    EXPECT_TRUE(QString::fromUtf8(listed.out).contains(QStringLiteral("Mail")));
}

// A flipped bit in the server copy's key material makes it look encrypted with another password.
// The passwords-mismatch sheet's second answer, overwriting the cloud copy, repairs it.
TEST_F(CloudSignInFlowTest, MismatchSheetsOverwriteRepairsAServerCopyWithADamagedHeader) {
    WebDavServer server(WebDavServer::Kind::Nginx);
    QString failure;
    ASSERT_TRUE(server.start(&failure)) << failure.toStdString();
    auto main = createMain();
    addCard(*main->model(), QStringLiteral("Mail"));
    finishAllTasks();
    Clock::setReal();
    // Choosing the kind creates the cloud with the driver plugged in SetUp, hence the cast that
    // follows.
    main->setCloudWithName(SyncNames::Kind::webdav);
    auto *driver = dynamic_cast<WebDavDriver *>(main->cloud()->driver());
    ASSERT_TRUE(driver);
    WebDavSettings settings;
    settings.protocol = QStringLiteral("http");
    settings.host = server.baseUrl().host();
    settings.port = QString::number(server.baseUrl().port());
    settings.localPath = QStringLiteral("Kestrova");
    settings.userName = server.user();
    settings.password = server.password();
    driver->setSettings(settings);
    // The connection test makes the folder, as a sign-in would.
    QString message;
    // Off the main thread, which must turn for the driver's requests.
    auto tested = std::async(std::launch::async, [&] { return WebDavDriver(settings).test(&message); });
    // Polling with a zero timeout keeps the main thread's event loop turning; waiting on the
    // future directly would block it, and the requests could not finish.
    ASSERT_TRUE(
        waitUntil([&] { return tested.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 30000));
    ASSERT_TRUE(tested.get()) << message.toStdString();
    // Stands in for the sign-in that the sheet would perform, and has to come before the sync.
    main->cloud()->setState(Cloud::Authenticated);
    main->syncDatabase();
    ASSERT_TRUE(waitUntil([&] { return main->lastSyncCompletion().has_value(); }, 30000));

    QFile stored(server.rootPath() + QStringLiteral("/Kestrova/Kestrova.db"));
    ASSERT_TRUE(stored.open(QIODevice::ReadWrite));
    QByteArray bytes = stored.readAll();
    ASSERT_GT(bytes.size(), 16);
    // Flips the lowest bit of one byte and keeps the size, so the write below covers the old
    // content exactly.
    bytes[10] = char(bytes[10] ^ 0x01); // inside the key derivation's salt
    // Reading left the position at the end; without going back, the write would append a second
    // copy.
    ASSERT_TRUE(stored.seek(0));
    ASSERT_EQ(stored.write(bytes), bytes.size());
    // Closing flushes the buffered bytes, so the sync that follows meets the damaged file.
    stored.close();
    main->syncDatabase();
    ASSERT_TRUE(waitUntil([&] { return main->lastSyncError() == SyncNames::ErrorCode::WrongPassword; }, 30000));

    ResolveErrorUtils::resolveError(main, &m_window);
    auto *sheet = OpenDialogs::visible<QDialog>(QStringLiteral("PasswordsMismatchSheetController"));
    ASSERT_TRUE(sheet);
    // The answers are numbered from 0, so matrix_1 is the second.
    QTest::mouseClick(sheet->findChild<QRadioButton *>(QStringLiteral("matrix_1")), Qt::LeftButton);
    QStringList questions;
    CustomAlert::setAnswerHook([&questions](const CustomAlert &alert) {
        questions << alert.informativeText();
        return CustomAlert::firstButtonReturn;
    });
    QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
    // The completion time is already set by the first sync, so the error going from WrongPassword
    // back to 0 is what marks the repair as done.
    ASSERT_TRUE(waitUntil([&] { return main->lastSyncError() == 0; }, 30000));
    // Comparing the whole list also proves that the question was asked once and nothing else was.
    EXPECT_EQ(questions, QStringList{Strings::localized(QStringLiteral("delete_cloud_database_query"))});

    QFile repaired(stored.fileName());
    ASSERT_TRUE(repaired.open(QIODevice::ReadOnly));
    Error error;
    // Opening the stored bytes with the original password shows that the file itself was replaced,
    // not just the error cleared.
    EXPECT_TRUE(DatabaseUtils::loadDatabaseFromData(repaired.readAll(), password, &error))
        << error.toString().toStdString();
    // And the next synchronisation takes it.
    const QDateTime before = *main->lastSyncCompletion();
    // Lets the clock move on, so that the next completion time cannot equal the one just saved and
    // go unnoticed.
    QThread::msleep(5);
    main->syncDatabase();
    // An error ends the wait as well, so a failed sync is reported by the next line at once
    // instead of after the full 30 seconds.
    ASSERT_TRUE(waitUntil([&] { return main->lastSyncCompletion() != before || main->lastSyncError() != 0; }, 30000));
    EXPECT_EQ(main->lastSyncError(), 0);
}

} // namespace
