/*
 * Drives the database windows through their real widgets: the tests type into fields, click
 * buttons and read labels, then check the database manager, the files on disk, the settings or the
 * sheet's own result. Sheets and alerts open on the fixture's one window, and scripted alerts are
 * recorded in a shared list that the tests compare with localized texts. The script has to be
 * installed before the action that raises the alert. Many results arrive through the event loop or
 * the manager's tasks, so a test runs one or the other before it looks.
 */
#include "support/ManagerFixture.h"
#include "support/OpenDialogs.h"

#include "editor/ui/ChangePasswordUtils.h"
#include "editor/ui/DatabaseInfoSheetController.h"
#include "editor/ui/ManageDatabasesViewController.h"
#include "editor/ui/SelectDatabaseCell.h"
#include "editor/ui/SelectDatabaseSheetController.h"
#include "editor/ui/SelectDatabaseViewController.h"
#include "foundation/SettingsModel.h"
#include "mainwindow/ui/DatabaseIcon.h"
#include "platform/Strings.h"
#include "platform/ui/CustomAlert.h"
#include "shell/ui/SetPasswordSheetController.h"
#include "storage/MLabel.h"
#include "storage/Model.h"
#include "storage/ui/AutoBackupViewController.h"
#include "sync/Cloud.h"
#include "sync/MDatabase.h"
#include "sync/SyncNames.h"
#include "sync/WebDavSettingsModel.h"
#include "sync/ui/ConfigureCloudSheetController.h"
#include "sync/ui/ConfigureCloudViewController.h"
#include "sync/ui/PasswordsMismatchSheetController.h"
#include "sync/ui/ResolveErrorUtils.h"
#include "sync/ui/SyncProgressViewController.h"
#include "sync/ui/WebDavSheetController.h"
#include "widgets/SheetController.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

// One alert as the user saw it.
struct SeenAlert {
    // Takes CustomAlert::text(), the headline. In the delete and restore questions below it is a
    // plain name, such as "Work" or "copy.DB", while the localized sentence is in informativeText.
    QString message;
    QString informativeText;
    // Titles in the alert's own button order, the order that firstButtonReturn and
    // secondButtonReturn refer to.
    QStringList buttons;
};

// Fixture that adds a visible parent window and a scripted way of answering alerts to the manager
// fixture.
class DatabaseWindowsTest : public ManagerTest {
protected:
    // The base fixture is set up first; the window is then shown so that sheets, key presses and
    // visibility checks work on a live parent.
    void SetUp() override {
        ManagerTest::SetUp();
        m_window.resize(600, 400);
        m_window.show();
    }
    // Runs in the reverse order of SetUp: dialogs are closed while the window and the manager
    // still exist, and the base fixture goes last.
    void TearDown() override {
        OpenDialogs::closeAll();
        // The seam belongs to ResolveErrorUtils and not to the fixture, so a plugged function
        // would stay for the next test. The one plugged below refers to a local variable of its
        // test and must not outlive it.
        ResolveErrorUtils::textCopierSeam.plug({});
        ManagerTest::TearDown();
    }

    // Answers the next alerts in order and records them.
    void answerAlerts(QList<int> answers) {
        // The lambda owns its copy of the answers and is mutable, so each alert takes one from the
        // front. With {A, B}, the first alert gets A, the second B and a third the first button.
        // An empty list therefore means "record, and press the first button", not "expect no
        // alert".
        CustomAlert::setAnswerHook([this, answers](const CustomAlert &alert) mutable {
            // Recording comes before the answer is chosen, so alerts beyond the end of the list
            // are counted too, and a size check on m_alerts catches an unexpected extra question.
            m_alerts.append({alert.text(), alert.informativeText(), alert.buttonTitles()});
            return answers.isEmpty() ? CustomAlert::firstButtonReturn : answers.takeFirst();
        });
    }

    // Gives a main database that counts as signed in to WebDAV without any sign-in taking place.
    // The kind is set before cloud() is asked for, because the Authenticated state has to go on
    // the cloud object of that kind. The error is stored last, ready for resolveError() to act on.
    std::shared_ptr<DatabaseModel> signedInMain(qint64 lastError) {
        auto main = createMain();
        main->setCloudWithName(SyncNames::Kind::webdav);
        main->cloud()->setState(Cloud::Authenticated);
        main->setLastSyncError(lastError);
        return main;
    }

    // Looks the expectation up by its key, so the tests compare with the text of the language in
    // use instead of a fixed wording.
    static QString text(const char *key) { return Strings::localized(QString::fromLatin1(key)); }

    QWidget m_window;
    // Grows through the whole test and is not emptied by a second call to answerAlerts(), so sizes
    // and indexes count from the start of the test.
    QList<SeenAlert> m_alerts;
};

// With no cloud configured there is no sync error to repair, so the alert is only a warning, and
// its first button leads on to the configuration sheet.
TEST_F(DatabaseWindowsTest, ResolveWithoutACloudInvitesToConfigureOne) {
    auto main = createMain();
    answerAlerts({CustomAlert::firstButtonReturn});
    ResolveErrorUtils::resolveError(main, &m_window);
    // The sheet is looked for only after the event loop has run, since the steps after an alert's
    // answer may be queued there.
    spinEventLoop(20);
    ASSERT_EQ(m_alerts.size(), 1);
    EXPECT_EQ(m_alerts.first().informativeText, text("not_synchronizing_warning"));
    EXPECT_TRUE(OpenDialogs::visible<ConfigureCloudSheetController>(QStringLiteral("ConfigureCloudSheetController")));
}

// Two alerts in a row lead to the configuration: the second button of the error alert chooses the
// repair, and the first button of the next one confirms it. By the time the sheet is open, the
// kind must be back to none and the stored error back to 0.
TEST_F(DatabaseWindowsTest, RepairResetsTheKindBeforeTheConfigurationOpens) {
    auto main = signedInMain(SyncNames::ErrorCode::Transient);
    main->setLastSyncErrorInfo(QStringLiteral("boom"));
    // One answer per alert, in the order they appear; swapping the two would take a different path
    // through both questions.
    answerAlerts({CustomAlert::secondButtonReturn, CustomAlert::firstButtonReturn});
    ResolveErrorUtils::resolveError(main, &m_window);
    spinEventLoop(20);
    ASSERT_EQ(m_alerts.size(), 2);
    EXPECT_EQ(m_alerts.at(0).informativeText, text("sync_error_query"));
    EXPECT_EQ(m_alerts.at(0).buttons.size(), 4);
    EXPECT_EQ(m_alerts.at(1).informativeText, text("reconfigure_cloud_sync_message"));
    EXPECT_EQ(main->cloudName(), SyncNames::Kind::none);
    EXPECT_EQ(main->lastSyncError(), 0);
    EXPECT_TRUE(OpenDialogs::visible<ConfigureCloudSheetController>(QStringLiteral("ConfigureCloudSheetController")));
}

// For an authentication error the second button opens a further alert with the stored error text,
// and the first button of that one copies it. The 300 characters are shown as the first 256 plus
// "...", 259 in all, while the copier gets all 300.
TEST_F(DatabaseWindowsTest, MoreInfoShortensTheErrorButCopiesAllOfIt) {
    auto main = signedInMain(SyncNames::ErrorCode::Authentication);
    const QString error(300, QLatin1Char('x'));
    main->setLastSyncErrorInfo(error);
    // Starts as a null string, which the wait below uses to tell "not copied yet" from a value
    // that has arrived.
    QString copied;
    // Puts the copied text in a local variable in place of the usual copier; it is plugged before
    // resolveError() so that the copy cannot happen without it.
    ResolveErrorUtils::textCopierSeam.plug([&](const QString &value) { copied = value; });
    answerAlerts({CustomAlert::secondButtonReturn, CustomAlert::firstButtonReturn});
    ResolveErrorUtils::resolveError(main, &m_window);
    // The second alert answers on the event loop; a loaded machine may take a while.
    ASSERT_TRUE(waitUntil([&] { return !copied.isNull(); }));
    ASSERT_EQ(m_alerts.size(), 2);
    EXPECT_EQ(m_alerts.at(0).informativeText, text("authentication_error_message"));
    EXPECT_EQ(m_alerts.at(1).informativeText, QString(256, QLatin1Char('x')) + QStringLiteral("..."));
    EXPECT_EQ(copied, error);
}

TEST_F(DatabaseWindowsTest, NoCloudCopyErrorAsksNothing) {
    auto main = signedInMain(SyncNames::ErrorCode::NoCloudCopy);
    // The hook is installed although no alert is expected: should one appear, it is recorded and
    // answered, and the test fails on the list instead of waiting for a user.
    answerAlerts({});
    ResolveErrorUtils::resolveError(main, &m_window);
    spinEventLoop(20);
    EXPECT_TRUE(m_alerts.isEmpty());
}

// A wrong password opens the mismatch sheet directly. OK is disabled until a radio button is
// picked, and the second choice asks about deleting the cloud database before anything is done.
// Declining that question has to leave the sheet open so that another choice can be made.
TEST_F(DatabaseWindowsTest, MismatchSheetEnablesOkOnceAChoiceIsMadeAndNoKeepsItOpen) {
    auto main = signedInMain(SyncNames::ErrorCode::WrongPassword);
    ResolveErrorUtils::resolveError(main, &m_window);
    auto *sheet =
        OpenDialogs::visible<PasswordsMismatchSheetController>(QStringLiteral("PasswordsMismatchSheetController"));
    // The lookups below go through this pointer, so the test stops here if no such sheet is
    // visible.
    ASSERT_TRUE(sheet);
    auto *ok = sheet->findChild<QPushButton *>(QStringLiteral("okButton"));
    EXPECT_FALSE(ok->isEnabled());
    QTest::mouseClick(sheet->findChild<QRadioButton *>(QStringLiteral("matrix_1")), Qt::LeftButton);
    EXPECT_TRUE(ok->isEnabled());
    // The second button is the refusal. The script is installed just before the click, which is
    // the step that raises the question.
    answerAlerts({CustomAlert::secondButtonReturn});
    QTest::mouseClick(ok, Qt::LeftButton);
    spinEventLoop(20);
    ASSERT_EQ(m_alerts.size(), 1);
    EXPECT_EQ(m_alerts.first().informativeText, text("delete_cloud_database_query"));
    EXPECT_TRUE(sheet->isVisible());
}

// Covers the two ways of filling the sheet, typing and pasting, and then the way out. The sheet
// works on the caller's model, so both the fields and the model are checked.
TEST_F(DatabaseWindowsTest, WebDavSheetBindsTypedFieldsAndCancelEndsTheSignIn) {
    WebDavSettingsModel model{WebDavSettings()};
    auto *sheet = new WebDavSheetController(&model, &m_window);
    sheet->open();
    auto *ok = sheet->findChild<QPushButton *>(QStringLiteral("okButton"));
    // OK stays disabled until the required fields are filled. It is still off after the server,
    // folder and user name have been typed, and comes on with the password.
    EXPECT_FALSE(ok->isEnabled());
    model.setProtocol(WebDavSettingsModel::ProtocolHttps);
    QTest::keyClicks(sheet->findChild<QLineEdit *>(QStringLiteral("host")), QStringLiteral("dav.example/A"));
    QTest::keyClicks(sheet->findChild<QLineEdit *>(QStringLiteral("localPath")), QStringLiteral("B"));
    QTest::keyClicks(sheet->findChild<QLineEdit *>(QStringLiteral("userName")), QStringLiteral("me"));
    EXPECT_FALSE(ok->isEnabled());
    QTest::keyClicks(sheet->findChild<QLineEdit *>(QStringLiteral("password")), QStringLiteral("secret"));
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(sheet->findChild<QLabel *>(QStringLiteral("address"))->text(),
              QStringLiteral("https://dav.example/A/B/Kestrova.db"));
    EXPECT_EQ(model.settings().password, QStringLiteral("secret"));
    // Password mode keeps the typed characters from being shown on the screen, while the model
    // above still holds the plain text.
    EXPECT_EQ(sheet->findChild<QLineEdit *>(QStringLiteral("password"))->echoMode(), QLineEdit::Password);

    // A whole address pasted into the server field fills the protocol, port and folder fields.
    auto *host = sheet->findChild<QLineEdit *>(QStringLiteral("host"));
    // QLineEdit::clear() emits textChanged but not textEdited, so the model's host is emptied by
    // its own call below, whichever signal the sheet follows.
    host->clear();
    model.setHost(std::nullopt);
    QApplication::clipboard()->setText(QStringLiteral("http://dav.example.com:8443/files/"));
    // The paste is sent as Ctrl+V to the focused field, so it takes the path of a user's paste;
    // setText() would bypass it.
    host->setFocus();
    QTest::keyClick(host, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(host->text(), QStringLiteral("dav.example.com"));
    EXPECT_EQ(sheet->findChild<QLineEdit *>(QStringLiteral("port"))->text(), QStringLiteral("8443"));
    EXPECT_EQ(sheet->findChild<QLineEdit *>(QStringLiteral("localPath"))->text(), QStringLiteral("files"));
    EXPECT_EQ(model.protocol(), WebDavSettingsModel::ProtocolHttp);
    EXPECT_EQ(sheet->findChild<QLabel *>(QStringLiteral("address"))->text(),
              QStringLiteral("http://dav.example.com:8443/files/Kestrova.db"));

    QTest::keyClick(sheet, Qt::Key_Escape);
    spinEventLoop(20);
    // Ended and successful are separate answers: a cancelled sign-in must report that it is over,
    // or its caller would go on waiting, and also that it did not succeed.
    EXPECT_TRUE(model.isEnded());
    EXPECT_FALSE(model.success());
}

// Checks that a failed sign-in does not undo the choice of kind: WebDAV stays selected in the
// database and in the pane, but the sync button is not offered.
TEST_F(DatabaseWindowsTest, CloudPaneSwitchesKindAndStartsTheSignInFromItself) {
    auto main = createMain();
    ConfigureCloudViewController pane(main);
    pane.show();
    // Picking WebDAV signs in through its sheet; without a presenter the sign-in fails at once.
    pane.findChild<QRadioButton *>(QStringLiteral("radioButton_webdav"))->click();
    spinEventLoop(20);
    EXPECT_EQ(main->cloudName(), SyncNames::Kind::webdav);
    // Looked up again after the event loop has run, and not kept from before the click, so the
    // check reads the button that the pane holds now.
    auto *radio = pane.findChild<QRadioButton *>(QStringLiteral("radioButton_webdav"));
    ASSERT_TRUE(radio);
    EXPECT_TRUE(radio->isChecked());
    // isVisibleTo() asks about the button relative to the pane, so the answer does not depend on
    // whether the pane itself is on the screen.
    EXPECT_FALSE(pane.findChild<QPushButton *>(QStringLiteral("syncButton"))->isVisibleTo(&pane));
}

// A database without a cloud gets the warning, and one with an authenticated cloud and no error
// gets no strip at all.
TEST_F(DatabaseWindowsTest, SyncStripHidesForAWorkingAccount) {
    auto main = createMain();
    SyncProgressViewController strip(&m_window);
    // The strip is refreshed by hand after each change of state, so the test does not depend on
    // when a change notification is delivered.
    strip.update();
    // isHidden() reads the strip's own flag; isVisible() would also be false if one of its parents
    // were not shown.
    EXPECT_FALSE(strip.isHidden());
    EXPECT_EQ(strip.findChild<QLabel *>(QStringLiteral("errorField"))->text(), text("warning_title"));
    main->setCloudWithName(SyncNames::Kind::webdav);
    main->cloud()->setState(Cloud::Authenticated);
    strip.update();
    EXPECT_TRUE(strip.isHidden());
}

// Follows the whole creation: the name sheet, the password sheet on the same window, then the task
// that makes the files. The name is typed with spaces around it, and both the database and its
// file must use the trimmed form, "Work" and KestrovaWork.db.
TEST_F(DatabaseWindowsTest, NewDatabaseIsCreatedThroughNameAndPasswordSheets) {
    createMain();
    ManageDatabasesViewController pane(&m_window);
    pane.newDatabaseButtonDidClick();
    SheetController *nameSheet = SheetController::attachedSheet(&m_window);
    ASSERT_TRUE(nameSheet);
    QTest::keyClicks(nameSheet->dialog()->findChild<QLineEdit *>(QStringLiteral("textField")),
                     QStringLiteral(" Work "));
    nameSheet->dialog()->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
    // The password sheet takes the place of the name sheet on the same window, and it may open
    // only after the event loop has run.
    ASSERT_TRUE(waitUntil([&] { return SheetController::attachedSheet(&m_window) != nullptr; }));
    QDialog *passwordSheet = SheetController::attachedSheet(&m_window)->dialog();
    QTest::keyClicks(passwordSheet->findChild<QLineEdit *>(QStringLiteral("setPasswordSecureField")), password);
    QTest::keyClicks(passwordSheet->findChild<QLineEdit *>(QStringLiteral("confirmPasswordSecureField")), password);
    passwordSheet->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
    // The files are written by the manager's tasks, so neither the database nor its row can be
    // checked before these have finished.
    finishAllTasks();
    EXPECT_TRUE(manager().databaseModelByName(QStringLiteral("Work")));
    EXPECT_TRUE(DatabaseUtils::fileExists(QStringLiteral("KestrovaWork.db")));
    EXPECT_TRUE(pane.findChild<QWidget *>(QStringLiteral("manage_databases_cell_Work")));
}

// "WORK" collides with "Work" because names are compared without regard to letter case. The
// refusal must come straight after the name sheet, so the test ends with one alert and no sheet
// attached.
TEST_F(DatabaseWindowsTest, NameInUseIsRefusedWithoutAskingForAPassword) {
    createMain();
    ASSERT_TRUE(manager().createExtraDatabaseWithName(QStringLiteral("Work"), password));
    finishAllTasks();
    ManageDatabasesViewController pane(&m_window);
    answerAlerts({});
    pane.newDatabaseButtonDidClick();
    SheetController *nameSheet = SheetController::attachedSheet(&m_window);
    ASSERT_TRUE(nameSheet);
    QTest::keyClicks(nameSheet->dialog()->findChild<QLineEdit *>(QStringLiteral("textField")), QStringLiteral("WORK"));
    nameSheet->dialog()->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
    spinEventLoop(50);
    ASSERT_EQ(m_alerts.size(), 1);
    EXPECT_EQ(m_alerts.first().informativeText, text("database_already_exists_error"));
    EXPECT_FALSE(SheetController::attachedSheet(&m_window));
}

// The first button is the one that deletes. Without a cloud there is no second question about a
// cloud copy, and both the database file and its .cfg companion must go.
TEST_F(DatabaseWindowsTest, DeleteWithoutACloudRemovesTheFilesAfterOneQuestion) {
    createMain();
    ASSERT_TRUE(manager().createExtraDatabaseWithName(QStringLiteral("Work"), password));
    finishAllTasks();
    ManageDatabasesViewController pane(&m_window);
    answerAlerts({CustomAlert::firstButtonReturn});
    pane.deleteDatabase(QStringLiteral("Work"));
    finishAllTasks();
    ASSERT_EQ(m_alerts.size(), 1);
    // Only the start is compared, because the question can go on with further text, such as the
    // number of cards.
    EXPECT_TRUE(m_alerts.first().informativeText.startsWith(text("delete_local_copy_query")));
    EXPECT_FALSE(manager().databaseModelByName(QStringLiteral("Work")));
    EXPECT_FALSE(DatabaseUtils::fileExists(QStringLiteral("KestrovaWork.db")));
    EXPECT_FALSE(DatabaseUtils::fileExists(QStringLiteral("KestrovaWork.cfg")));
}

// The user opens the Work row's actions menu, picks Delete, reads the question and presses Return
// on it, as a reflex, then Escape: the database stays both times.
TEST_F(DatabaseWindowsTest, DatabaseRowShowsItsTileAndReturnInTheDeleteQuestionKeepsIt) {
    createMain();
    ASSERT_TRUE(manager().createExtraDatabaseWithName(QStringLiteral("Work"), password));
    finishAllTasks();
    const auto work = manager().databaseModelByName(QStringLiteral("Work"));
    // A new database may already hold cards, so the expected number is the count taken here plus
    // the two added below, not a fixed 2.
    const qint64 before = work->model()->cardCountForLabelId(LabelId::allCards);
    addCard(*work->model(), QStringLiteral("Bank"));
    addCard(*work->model(), QStringLiteral("Mail"));
    ManageDatabasesViewController pane(&m_window);
    pane.show();
    spinEventLoop(20);
    auto *row = pane.findChild<QWidget *>(QStringLiteral("manage_databases_cell_Work"));
    ASSERT_TRUE(row);
    // The row starts with the database's tile.
    const auto *tile = row->findChild<DatabaseIcon *>();
    ASSERT_TRUE(tile && tile->model());
    EXPECT_EQ(tile->model()->letter(), QStringLiteral("W"));
    QMenu *menu = row->findChild<QToolButton *>(QStringLiteral("actionsButton"))->menu();
    const QList<QAction *> items = menu->actions();
    // Stops the test before the indexes counted back from the end, size - 2 here and size - 3
    // below, could fall outside the list.
    ASSERT_GE(items.size(), 3);
    // Delete sits last, behind a separator, far from Rename.
    EXPECT_EQ(items.last()->objectName(), QStringLiteral("delete_command"));
    EXPECT_TRUE(items.at(items.size() - 2)->isSeparator());
    const auto rename = std::find_if(items.begin(), items.end(), [](const QAction *item) {
        return item->objectName() == QStringLiteral("rename_command");
    });
    // If the command were missing, the distance computed next would be that of the end of the list
    // and would say nothing about a position.
    ASSERT_NE(rename, items.end());
    // Delete is at size - 1 and the separator at size - 2, so at least one other command has to
    // stand between Rename and the separator. With 7 items, Rename may be at index 3 at most.
    EXPECT_LT(rename - items.begin(), items.size() - 3);

    // The question is shown for real, to be answered with keys.
    CustomAlert::setAnswerHook({});
    // An answered alert is deleted later; only a showing one counts.
    const auto shownAlert = [this]() -> CustomAlert * {
        for (CustomAlert *alert : m_window.findChildren<CustomAlert *>()) {
            if (alert->isVisible())
                return alert;
        }
        return nullptr;
    };
    // Return presses the default button and Escape dismisses the alert. Both must come to Cancel,
    // and the second round also shows that the question can be asked again after the first.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        items.last()->trigger();
        spinEventLoop(20);
        auto *alert = shownAlert();
        ASSERT_TRUE(alert);
        ASSERT_TRUE(alert->isVisible());
        EXPECT_EQ(alert->text(), QStringLiteral("Work"));
        EXPECT_TRUE(alert->informativeText().startsWith(text("delete_local_copy_query")));
        // The count in the question covers all cards of the database: if it started with 5, the
        // text must contain the number 7.
        EXPECT_TRUE(
            alert->informativeText().contains(text("database_holds_cards_text").arg(QString::number(before + 2))))
            << alert->informativeText().toStdString();
        // Cancel is the second button, after the one that deletes, so being first in the row does
        // not make a button the default.
        QPushButton *cancel = alert->alertButtons().at(1);
        EXPECT_EQ(cancel->text(), text("cancel_button"));
        EXPECT_TRUE(cancel->isDefault());
        // The key goes to the widget that has the focus, as a real key press would. The alert
        // itself is the fallback, so keyClick() is not handed a null pointer when the focus check
        // above it has failed.
        QWidget *focused = alert->focusWidget();
        EXPECT_EQ(focused, cancel);
        QTest::keyClick(focused ? focused : alert, key);
        spinEventLoop(20);
        finishAllTasks();
        EXPECT_FALSE(shownAlert());
        EXPECT_TRUE(manager().databaseModelByName(QStringLiteral("Work")));
        EXPECT_TRUE(DatabaseUtils::fileExists(QStringLiteral("KestrovaWork.db")));
    }
}

// The file has a database's extension, in capitals, but not its contents. It must be turned down
// by reading it, before the user is asked whether to overwrite anything; the single alert is that
// refusal.
TEST_F(DatabaseWindowsTest, RestoreRefusesAFileWithoutTheSignatureBeforeAnyQuestion) {
    createMain();
    QTemporaryDir other;
    QFile file(other.filePath(QStringLiteral("copy.DB")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a database");
    // Closing flushes the buffered bytes, so the pane reads the finished file and not an empty
    // one.
    file.close();
    ManageDatabasesViewController pane(&m_window);
    answerAlerts({});
    // The empty name stands for the main database, which is the target of the restore.
    pane.restoreDatabaseFromFile(QString(), file.fileName());
    spinEventLoop(20);
    ASSERT_EQ(m_alerts.size(), 1);
    // The alert names the file without its folder, although the full path was passed in.
    EXPECT_EQ(m_alerts.first().message, QStringLiteral("copy.DB"));
    EXPECT_EQ(m_alerts.first().informativeText, text("wrong_database_format_error"));
}

// The height is 84 with one database and 132 with two, so a row adds 48 while the width stays at
// 305. The switcher exists before the second database is created and has to grow by itself.
TEST_F(DatabaseWindowsTest, SwitcherGrowsPerDatabaseAndMarksOnlyTheCurrentOne) {
    createMain();
    spinEventLoop(20);
    SelectDatabaseViewController switcher;
    EXPECT_EQ(switcher.size(), QSize(305, 84));
    ASSERT_TRUE(manager().createExtraDatabaseWithName(QStringLiteral("Work"), password));
    finishAllTasks();
    EXPECT_EQ(switcher.size(), QSize(305, 132));
    QStringList marked;
    for (SelectDatabaseCell *cell : switcher.findChildren<SelectDatabaseCell *>()) {
        if (cell->isCurrentShown())
            marked << cell->database()->name();
    }
    // This is a list with one empty string, the name of the main database, and not an empty list:
    // exactly one cell is marked, and it is the main one.
    EXPECT_EQ(marked, QStringList{QString()});

    // Starts as a word that no database here is called. The main database's name is empty, so an
    // empty start could not show whether the handler had been called for it.
    QString picked = QStringLiteral("none");
    switcher.setSelectHandler([&](const QString &name) { picked = name; });
    // Row 0 is the main database and row 1 is Work; changing the current row is enough to call the
    // handler, without a click.
    switcher.findChild<QListWidget *>(QStringLiteral("tableView"))->setCurrentRow(1);
    EXPECT_EQ(picked, QStringLiteral("Work"));
}

// OK has to follow the selection in both directions, and the name is read from the sheet once it
// ends.
TEST_F(DatabaseWindowsTest, TargetSheetNeedsASelectionAndAnswersALoadedDatabase) {
    createMain();
    ASSERT_TRUE(manager().createExtraDatabaseWithName(QStringLiteral("Work"), password));
    finishAllTasks();
    auto *sheet = new SelectDatabaseSheetController;
    // The starting text tells "the callback has not run" from an ended sheet that gives no
    // database or the main one.
    std::optional<QString> answer = QStringLiteral("not ended");
    sheet->beginSheet(&m_window, [&answer, sheet] { answer = sheet->databaseName(); });
    auto *ok = sheet->dialog()->findChild<QPushButton *>(QStringLiteral("okButton"));
    auto *table = sheet->dialog()->findChild<QListWidget *>(QStringLiteral("tableView"));
    EXPECT_FALSE(ok->isEnabled());
    table->setCurrentRow(1);
    EXPECT_TRUE(ok->isEnabled());
    // clearSelection() deselects the row but leaves it current, so this fails if OK is tied to the
    // current row instead of the selection.
    table->clearSelection();
    EXPECT_FALSE(ok->isEnabled());
    table->setCurrentRow(1);
    ok->click();
    spinEventLoop(20);
    EXPECT_EQ(answer, QStringLiteral("Work"));
}

// Checks three things on one open sheet: what is missing is shown in red, the weak-password count
// follows a later edit, and a button ends the sheet with its action.
TEST_F(DatabaseWindowsTest, InfoSheetShowsMissingCloudAndBackupInRedAndEndsWithItsAction) {
    createMain();
    // An interval of 0 is the setting behind the "never" text and its red colour below.
    SettingsModel::instance().setBackupInterval(0);
    auto *sheet = new DatabaseInfoSheetController;
    // Starts outside the sheet's actions, so a callback that did not run cannot pass for a choice.
    int action = -1;
    sheet->beginSheet(&m_window, [&action, sheet] { action = sheet->action(); });
    // Reads the colour from the field's palette, so it sees red set there whatever the text says;
    // the prompt label is checked in the same way as the value.
    const auto isRed = [&](const char *name) {
        return sheet->field(QString::fromLatin1(name))->palette().color(QPalette::WindowText) == QColor(Qt::red);
    };
    EXPECT_EQ(sheet->field(QStringLiteral("cloudField"))->text(), text("not_configured_state"));
    EXPECT_TRUE(isRed("cloudField"));
    EXPECT_TRUE(isRed("cloudPromptField"));
    EXPECT_EQ(sheet->field(QStringLiteral("backupIntervalField"))->text(), text("never_text"));
    EXPECT_TRUE(isRed("backupIntervalField"));
    EXPECT_TRUE(sheet->field(QStringLiteral("lastBackupField"))->text().isEmpty());
    EXPECT_EQ(sheet->field(QStringLiteral("compromisedPasswordsField"))->text(), text("not_checked_text"));

    // The edit arrives through the card model's proxy: the weak-password count follows it.
    const QString before = sheet->field(QStringLiteral("weakPasswordsField"))->text();
    manager().mainDatabaseModel()->model()->executeTransaction([](Model &m) {
        m.saveCard(XCardBuilder()
                       .setTitle(QStringLiteral("Weak"))
                       .addFieldWithName(QStringLiteral("Password"), QStringLiteral("1234"), QStringLiteral("password"))
                       .scoreAndBuild());
        return true;
    });
    // Waits for the text to differ and not for a particular number, since the update comes through
    // notifications on the event loop.
    EXPECT_TRUE(waitUntil([&] { return sheet->field(QStringLiteral("weakPasswordsField"))->text() != before; }));

    sheet->dialog()->findChild<QPushButton *>(QStringLiteral("configureCloudButton"))->click();
    spinEventLoop(20);
    EXPECT_EQ(action, DatabaseInfoSheetController::ConfigureCloud);
}

// Auto-lock ends an open sheet through its Cancel path: a rename or password change in progress
// then changes nothing, even with its fields filled in.
TEST_F(DatabaseWindowsTest, SheetsEndedByAutoLockRenameAndChangeNothing) {
    auto main = createMain();
    ASSERT_TRUE(manager().createExtraDatabaseWithName(QStringLiteral("Work"), password));
    finishAllTasks();
    ManageDatabasesViewController pane(&m_window);
    pane.renameDatabase(QStringLiteral("Work"));
    SheetController *renameSheet = SheetController::attachedSheet(&m_window);
    ASSERT_TRUE(renameSheet);
    QLineEdit *name = renameSheet->dialog()->findChild<QLineEdit *>(QStringLiteral("textField"));
    // Typed characters are added to what the field already holds, so it is emptied first; the new
    // name would otherwise be tried as something like "WorkHome".
    name->clear();
    QTest::keyClicks(name, QStringLiteral("Home"));
    // Ends the sheet through the same call as auto-lock, with a valid new name in the field.
    // Finishing all tasks afterwards would bring out a rename that had been started anyway.
    renameSheet->cancelSheet();
    finishAllTasks();
    EXPECT_TRUE(manager().databaseModelByName(QStringLiteral("Work")));
    EXPECT_TRUE(DatabaseUtils::fileExists(QStringLiteral("KestrovaWork.db")));

    // The change takes two sheets: the first asks for the current password, and only a correct one
    // leads to the sheet for the new one.
    ChangePasswordUtils::changeDatabasePassword(main, &m_window);
    SheetController *current = SheetController::attachedSheet(&m_window);
    ASSERT_TRUE(current);
    QTest::keyClicks(current->dialog()->findChild<QLineEdit *>(QStringLiteral("passwordSecureField")), password);
    current->dialog()->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
    // Both sheets are attached to the same window, so the wait asks for the type; a check for any
    // sheet could be met by the first one.
    ASSERT_TRUE(waitUntil([&] {
        return qobject_cast<SetPasswordSheetController *>(SheetController::attachedSheet(&m_window)) != nullptr;
    }));
    SheetController *newPassword = SheetController::attachedSheet(&m_window);
    QTest::keyClicks(newPassword->dialog()->findChild<QLineEdit *>(QStringLiteral("setPasswordSecureField")),
                     QStringLiteral("brand new one"));
    QTest::keyClicks(newPassword->dialog()->findChild<QLineEdit *>(QStringLiteral("confirmPasswordSecureField")),
                     QStringLiteral("brand new one"));
    // Both fields hold the same new password here, so pressing OK would have been possible; only
    // the cancel keeps the old one.
    newPassword->cancelSheet();
    finishAllTasks();
    EXPECT_EQ(main->password(), password);
    EXPECT_TRUE(readFile(QString()));
}

// 21 is not one of the intervals the popup offers, so the pane falls back to the first entry.
// Merely opening the pane must not write that fallback to the settings, which still hold 21.
TEST_F(DatabaseWindowsTest, BackupPaneShowsAnUnknownIntervalAsNeverAndNeedsAFolder) {
    createMain();
    SettingsModel::instance().setBackupInterval(21);
    SettingsModel::instance().setBackupLocation(QString());
    AutoBackupViewController pane(&m_window);
    EXPECT_EQ(pane.findChild<QComboBox *>(QStringLiteral("backupIntervalPopup"))->currentIndex(), 0);
    EXPECT_EQ(SettingsModel::instance().backupInterval(), 21);
    auto *backupNow = pane.findChild<QPushButton *>(QStringLiteral("backupNowButton"));
    // With an empty location there is nowhere to write a backup, so the button waits for a folder.
    EXPECT_FALSE(backupNow->isEnabled());
    pane.saveLocation(m_dir.path());
    EXPECT_TRUE(backupNow->isEnabled());
    // A folder that does not exist is refused, and the location saved before it stays in force.
    pane.saveLocation(m_dir.filePath(QStringLiteral("missing")));
    EXPECT_EQ(SettingsModel::instance().backupLocation(), QDir(m_dir.path()).absolutePath());
    // The settings object is shared by the whole process, so the values are put back for the tests
    // that follow.
    SettingsModel::instance().setBackupLocation(QString());
    SettingsModel::instance().setBackupInterval(0);
}

// A restore from a cloud first creates a database to restore into. "Unnamed" is taken, so the
// placeholder becomes "Unnamed 2". Closing the sheet must remove that one and leave the user's own
// "Unnamed" alone.
TEST_F(DatabaseWindowsTest, CancelledRestoreFromACloudDropsItsPlaceholder) {
    createMain();
    ASSERT_TRUE(manager().createExtraDatabaseWithName(QStringLiteral("Unnamed"), password));
    finishAllTasks();
    ManageDatabasesViewController pane(&m_window);
    pane.restoreFromCloudButtonDidClick();
    auto *sheet = OpenDialogs::visible(QStringLiteral("RestoreFromCloudSheetController"));
    ASSERT_TRUE(sheet);
    auto placeholder = manager().databaseModelByName(QStringLiteral("Unnamed 2"));
    ASSERT_TRUE(placeholder);
    // The placeholder starts without a cloud, as the user has not picked one yet.
    EXPECT_EQ(placeholder->cloudName(), SyncNames::Kind::none);
    sheet->findChild<QPushButton *>(QStringLiteral("closeButton"))->click();
    finishAllTasks();
    EXPECT_FALSE(manager().databaseModelByName(QStringLiteral("Unnamed 2")));
    EXPECT_TRUE(manager().databaseModelByName(QStringLiteral("Unnamed")));
}

} // namespace
