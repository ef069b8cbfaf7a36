/*
 * Drives the save, change and authorization windows, the autofill sheet and the settings pane
 * through their widgets, then reads the outcome from the card model, ignore list, settings or
 * client replies. Save and change requests enter through the handler's hooks, authorization
 * through a client message, and AutofillWindows::currentWindow() is how the tests reach whatever
 * window that produced. One window can be up at a time, so a test has to answer or close it before
 * the next request can show its own. The sheet and the pane are built directly and do not pass
 * through that slot.
 */
#include "AutofillServerFixture.h"

#include "autofill/AutofillPaneModel.h"
#include "autofill/AutofillSet.h"
#include "autofill/ui/AuthorizationWindowController.h"
#include "autofill/ui/AutofillViewController.h"
#include "autofill/ui/AutofillWindows.h"
#include "autofill/ui/ChangePasswordWindowController.h"
#include "autofill/ui/SavePasswordWindowController.h"
#include "autofill/ui/SetAutofillSheetController.h"
#include "foundation/MiscUtils.h"
#include "platform/Strings.h"
#include "platform/ui/CustomAlert.h"
#include "storage/EditCardModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

using Json = AutofillTestClient::Json;

// Fixture that joins the autofill service to the window layer and counts finished requests.
// GoogleTest builds a new instance per test, so the counter and the model start afresh, while
// AutofillWindows is reached through static calls and has to be emptied between tests.
class AutofillWindowsTest : public AutofillServerTest {
protected:
    // The base runs first because service(), needed by install(), belongs to it. The main model is
    // created before the windows are installed, so a request that arrives later finds cards to
    // work on.
    void SetUp() override {
        AutofillServerTest::SetUp();
        m_main = createMain();
        AutofillWindows::Presenter presenter;
        // Counts completions without looking at the request, so a test can tell that a window
        // finished once however it was closed, and that a dropped request added nothing.
        presenter.didComplete = [this](AutofillWindows::Request) { ++m_completions; };
        AutofillWindows::install(service(), presenter);
    }
    void TearDown() override {
        // Some tests end with a window still up, such as the authorization test with its last save
        // window. Left open, it would occupy the single slot and make the next test's request be
        // dropped.
        if (QWidget *window = AutofillWindows::currentWindow())
            window->close();
        // Events queued by the close are handled here, while the service and model still exist;
        // the base teardown has to come after.
        spinEventLoop(5);
        AutofillServerTest::TearDown();
    }

    // Finds a widget by object name and type anywhere below the window, so renaming a widget or
    // changing its class breaks these tests. ASSERT_ macros need a void function, hence EXPECT_
    // here, which reports the missing name before null is returned.
    template <class W> static W *child(QWidget *window, const char *name) {
        W *widget = window->findChild<W *>(QString::fromLatin1(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }

    // Builds a login as the hooks expect it. The default cardId of 0 serves logins tied to no
    // stored card; outdated logins pass the id of the card that is to be updated.
    AFAccount account(const QString &login, const QString &pass, qint32 cardId = 0) {
        AFAccount a;
        a.setLogin(login);
        a.setPassword(pass);
        a.setCardId(cardId);
        return a;
    }

    std::shared_ptr<DatabaseModel> m_main;
    int m_completions = 0;
};

TEST_F(AutofillWindowsTest, SavePasswordWindowSavesOrUpdatesAndNeverAskCountsWhicheverWayItCloses) {
    const qsizetype before = m_main->model()->cards().size();
    handler().hooks().savePassword(QStringLiteral("new.com"), QStringLiteral("https://new.com/in"),
                                   account(QStringLiteral("ann"), QStringLiteral("pw")), {});
    auto *window = qobject_cast<SavePasswordWindowController *>(AutofillWindows::currentWindow());
    ASSERT_TRUE(window);
    EXPECT_TRUE(child<QLabel>(window, "queryField")->text().contains(QStringLiteral("new.com")));
    EXPECT_EQ(child<QPushButton>(window, "saveButton")->text(), Strings::localized(QStringLiteral("save_button")));
    // A second request while the window is up is dropped.
    handler().hooks().changePassword(QStringLiteral("x.com"), QStringLiteral("p"),
                                     {account(QStringLiteral("a"), QStringLiteral("b"))});
    EXPECT_EQ(AutofillWindows::currentWindow(), window);

    // Ticking the box does not replace saving: the checks below want both one more card and the
    // host on the ignore list.
    child<QCheckBox>(window, "neverAskButton")->setChecked(true);
    child<QPushButton>(window, "saveButton")->click();
    spinEventLoop(5);
    EXPECT_FALSE(AutofillWindows::currentWindow());
    EXPECT_EQ(m_main->model()->cards().size(), before + 1);
    EXPECT_TRUE(handler().ignoreList().hasUrl(QStringLiteral("new.com")));
    // Two requests were made, but the dropped one never completes, so the count stays at 1.
    EXPECT_EQ(m_completions, 1);

    // With outdated logins it asks to update them, and closing by the window's button still counts
    // the never-ask box.
    const qint32 cardId = addLogin(*m_main->model(), QStringLiteral("Old"), QStringLiteral("ann"),
                                   QStringLiteral("old"), QStringLiteral("https://old.com"));
    handler().hooks().savePassword(QStringLiteral("old.com"), QStringLiteral("https://old.com"),
                                   account(QStringLiteral("ann"), QStringLiteral("fresh")),
                                   {account(QStringLiteral("ann"), QStringLiteral("old"), cardId)});
    window = qobject_cast<SavePasswordWindowController *>(AutofillWindows::currentWindow());
    ASSERT_TRUE(window);
    EXPECT_EQ(child<QPushButton>(window, "saveButton")->text(), Strings::localized(QStringLiteral("update_button")));
    // No event loop runs between this click and the next request, so the click itself must store
    // the password and free the window slot. If the old window stayed current, the request for
    // other.com would be dropped and its ignore entry would never appear.
    child<QPushButton>(window, "saveButton")->click();
    EXPECT_EQ(m_main->model()->cardWithId(cardId)->password(), QStringLiteral("fresh"));

    handler().hooks().savePassword(QStringLiteral("other.com"), QString(),
                                   account(QStringLiteral("x"), QStringLiteral("y")), {});
    window = qobject_cast<SavePasswordWindowController *>(AutofillWindows::currentWindow());
    ASSERT_TRUE(window);
    child<QCheckBox>(window, "neverAskButton")->setChecked(true);
    window->close();
    spinEventLoop(5);
    EXPECT_TRUE(handler().ignoreList().hasUrl(QStringLiteral("other.com")));
    // One completion each for the save, the update and the plain close: 1 + 1 + 1.
    EXPECT_EQ(m_completions, 3);
}

// These windows are not dialogs, so their default buttons only answer the keyboard because the
// windows wire Return and Escape themselves; a user answers them without the mouse.
TEST_F(AutofillWindowsTest, SavePasswordWindowAnswersReturnWithItsFocusedOrDefaultButtonAndEscapeWithNotNow) {
    const qsizetype before = m_main->model()->cards().size();
    // Opens a save window for the host and makes it active, since keyboard focus inside a window
    // only takes effect once that window is active. The lambda returns a value, so it cannot use
    // ASSERT_; the caller asserts on the returned pointer.
    const auto showWindow = [&](const QString &host) {
        handler().hooks().savePassword(host, QStringLiteral("https://") + host + QLatin1Char('/'),
                                       account(QStringLiteral("ann"), QStringLiteral("pw")), {});
        auto *window = qobject_cast<SavePasswordWindowController *>(AutofillWindows::currentWindow());
        EXPECT_TRUE(window);
        if (window) {
            window->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        }
        return window;
    };
    // One keyboard answer: the key, whether focus is first moved to the \"Not now\" button, and
    // how many cards the answer should add.
    struct Case {
        const char *keys;
        int key;
        bool focusNotNow;
        qsizetype added;
    };
    const Case cases[] = {{"Return", Qt::Key_Return, false, 1},
                          {"Enter", Qt::Key_Enter, false, 1},
                          {"Return on Not now", Qt::Key_Return, true, 0},
                          {"Escape", Qt::Key_Escape, false, 0}};
    // Running total over the cases, because all share one model: the expected growth after the
    // four keys is 1, 2, 2 and 2.
    qsizetype added = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        // The label doubles as a distinct host per case once its spaces are removed: \"Return on
        // Not now\" becomes ReturnonNotnow.example.
        SavePasswordWindowController *window =
            showWindow(QString::fromLatin1(c.keys).remove(QLatin1Char(' ')) + QStringLiteral(".example"));
        ASSERT_TRUE(window);
        if (c.focusNotNow)
            child<QPushButton>(window, "notNowButton")->setFocus();
        // The key is sent to the window, not to a button, so the window has to pick the button
        // that answers.
        QTest::keyClick(window, static_cast<Qt::Key>(c.key));
        spinEventLoop(5);
        EXPECT_FALSE(AutofillWindows::currentWindow());
        added += c.added;
        EXPECT_EQ(m_main->model()->cards().size(), before + added);
    }
}

TEST_F(AutofillWindowsTest, ChangePasswordWindowChangesOnlyTheTickedLogins) {
    const qint32 a = addLogin(*m_main->model(), QStringLiteral("A"), QStringLiteral("ann"), QStringLiteral("old"),
                              QStringLiteral("https://site.com"));
    const qint32 b = addLogin(*m_main->model(), QStringLiteral("B"), QStringLiteral("bob"), QStringLiteral("old"),
                              QStringLiteral("https://site.com"));
    const QList<AFAccount> accounts{account(QStringLiteral("ann"), QStringLiteral("old"), a),
                                    account(QStringLiteral("bob"), QStringLiteral("old"), b)};
    // The pass that changes nothing must come first. It expects the first card to still hold
    // \"old\", which the second pass overwrites with \"new\".
    for (const bool untickAll : {true, false}) {
        handler().hooks().changePassword(QStringLiteral("site.com"), QStringLiteral("new"), accounts);
        auto *window = qobject_cast<ChangePasswordWindowController *>(AutofillWindows::currentWindow());
        ASSERT_TRUE(window);
        auto *table = child<QTableWidget>(window, "tableView");
        ASSERT_EQ(table->rowCount(), 2);
        EXPECT_EQ(table->item(1, 0)->text(), QStringLiteral("bob"));
        EXPECT_EQ(table->item(0, 0)->checkState(), Qt::Checked);
        // Rows follow the order of the accounts, and column 0 carries both the login text and the
        // tick. Bob is unticked in both passes, so his password must stay \"old\" throughout.
        table->item(1, 0)->setCheckState(Qt::Unchecked);
        if (untickAll)
            table->item(0, 0)->setCheckState(Qt::Unchecked);
        child<QPushButton>(window, "changeButton")->click();
        spinEventLoop(5);
        EXPECT_FALSE(AutofillWindows::currentWindow());
        EXPECT_EQ(m_main->model()->cardWithId(a)->password(),
                  untickAll ? QStringLiteral("old") : QStringLiteral("new"));
        EXPECT_EQ(m_main->model()->cardWithId(b)->password(), QStringLiteral("old"));
    }
}

TEST_F(AutofillWindowsTest, AuthorizationWindowGrantsOnlyWithTheMasterPassword) {
    AutofillTestClient client(servicePort());
    ASSERT_TRUE(client.handshake());
    // Asks for authorization over the client connection, runs the queued edits, then looks up the
    // window. The cast gives null when no window is up or when it is of another class, which the
    // last part of this test relies on.
    const auto startAndGetWindow = [&] {
        client.send(QStringLiteral("start_authorization"));
        runQueuedEdits();
        return qobject_cast<AuthorizationWindowController *>(AutofillWindows::currentWindow());
    };

    // Closed without a password: a refusal.
    AuthorizationWindowController *window = startAndGetWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), MiscUtils::appName());
    // While the window is unanswered the result request reports no success. After an answer it
    // reports success either way, and only the presence of a token tells a grant from a refusal.
    EXPECT_FALSE(client.send(QStringLiteral("get_authorization_result"))["success"].get<bool>());
    window->close();
    spinEventLoop(5);
    Json reply = client.send(QStringLiteral("get_authorization_result"));
    EXPECT_TRUE(reply["success"].get<bool>());
    EXPECT_FALSE(reply.contains("token"));

    // A wrong password shows the alert and keeps the window; the right one closes it with a grant.
    window = startAndGetWindow();
    ASSERT_TRUE(window);
    // The answer must be queued before the click, which raises the alert and takes the answer
    // during the call. A count back at 0 is the proof that it was used.
    CustomAlert::scriptAnswer(CustomAlert::firstButtonReturn);
    child<QLineEdit>(window, "passwordField")->setText(QStringLiteral("wrong"));
    child<QPushButton>(window, "okButton")->click();
    EXPECT_EQ(CustomAlert::scriptedAnswerCount(), 0) << "the alert was raised";
    EXPECT_EQ(AutofillWindows::currentWindow(), window);
    child<QLineEdit>(window, "passwordField")->setText(password);
    child<QPushButton>(window, "okButton")->click();
    spinEventLoop(5);
    EXPECT_FALSE(AutofillWindows::currentWindow());
    reply = client.send(QStringLiteral("get_authorization_result"));
    EXPECT_TRUE(reply["success"].get<bool>());
    // The token travels encrypted, so its length is checked on what the client decrypts.
    EXPECT_EQ(client.decrypt(reply["token"]).size(), 24);

    // Dropped while another autofill window is up: the client learns a refusal instead of waiting.
    handler().hooks().savePassword(QStringLiteral("a.com"), QString(),
                                   account(QStringLiteral("a"), QStringLiteral("b")), {});
    EXPECT_FALSE(startAndGetWindow());
    reply = client.send(QStringLiteral("get_authorization_result"));
    EXPECT_TRUE(reply["success"].get<bool>());
    EXPECT_FALSE(reply.contains("token"));
}

TEST_F(AutofillWindowsTest, SetAutofillSheetWritesRolesIntoTheEditModel) {
    auto edit = std::make_shared<EditCardModel>(m_main);
    edit->editNewNote();
    edit->addFieldWithName(QStringLiteral("Login"), QStringLiteral("ann"), QStringLiteral("login"));
    edit->addFieldWithName(QStringLiteral("Password"), QStringLiteral("pw"), QStringLiteral("password"));
    edit->addFieldWithName(QStringLiteral("Site"), QStringLiteral("https://a.com"), QStringLiteral("website"));
    edit->setFieldAutofillAtIndex(0, QStringLiteral("bogus"));
    QWidget parent;
    auto *sheet = new SetAutofillSheetController(edit, &parent);
    sheet->open();
    auto *box = child<QCheckBox>(sheet, "autofillButton");
    auto *table = child<QTableWidget>(sheet, "tableView");
    // One row per field in the same order, so a row number also serves as an index into fields()
    // further down.
    ASSERT_EQ(table->rowCount(), edit->card()->fields().size());
    // Login, Password and Site were added last, so Login sits three from the end whatever the new
    // note already held: row 0 of 3, or row 1 of 4.
    const int loginRow = table->rowCount() - 3;
    const auto popup = [&](int row) { return qobject_cast<QComboBox *>(table->cellWidget(row, 1)); };
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(popup(loginRow)->isEnabled());
    EXPECT_EQ(popup(loginRow)->currentText(), AutofillSet::nameOfValue(QStringLiteral("off")));

    box->click();
    EXPECT_EQ(edit->card()->autofill(), 1);
    EXPECT_TRUE(popup(loginRow)->isEnabled());
    // No role was set for the Password field in this test; switching autofill on is enough for its
    // popup to show one.
    EXPECT_EQ(popup(loginRow + 1)->currentText(), AutofillSet::nameOfValue(QStringLiteral("current-password")));

    const int extra = static_cast<int>(AutofillSet::values().indexOf(QStringLiteral("extra")));
    // setCurrentIndex() does not emit activated(), which Qt reserves for a choice by the user. The
    // signal is emitted by hand so that the sheet writes the role into the card.
    popup(loginRow + 1)->setCurrentIndex(extra);
    Q_EMIT popup(loginRow + 1)->activated(extra);
    EXPECT_EQ(edit->card()->fields().at(loginRow + 1)->autofill(), QStringLiteral("extra"));

    box->click();
    EXPECT_NE(edit->card()->autofill(), 1);
    EXPECT_EQ(edit->card()->fields().at(loginRow + 1)->autofill(), QStringLiteral("extra")) << "off keeps the roles";
    EXPECT_FALSE(popup(loginRow + 1)->isEnabled());
    child<QPushButton>(sheet, "closeButton")->click();
}

TEST_F(AutofillWindowsTest, PaneStoresTheTokenLifetimeAndShowsMinutesUpToAnHour) {
    AutofillViewController pane;
    auto *popup = child<QComboBox>(&pane, "askPasswordPopup");
    ASSERT_EQ(popup->count(), 9);
    EXPECT_EQ(popup->currentIndex(), 3);
    EXPECT_EQ(popup->itemText(4), QStringLiteral("60 ") + Strings::localized(QStringLiteral("minutes_text")));
    EXPECT_EQ(popup->itemText(5), QStringLiteral("2 ") + Strings::localized(QStringLiteral("hours_text")));
    // Covers the first and last of the nine choices, whose stored values are negative, and an hour
    // choice: index 5 reads \"2 hours\" and is stored as 120 minutes. As above, activated() is
    // emitted by hand.
    for (const auto &[index, stored] : QList<QPair<int, qint64>>{{0, -2}, {8, -1}, {5, 120}}) {
        popup->setCurrentIndex(index);
        Q_EMIT popup->activated(index);
        EXPECT_EQ(SettingsModel::instance().askPassword(), stored);
    }
    // Written straight to the settings, past the popup, so the pane is then told to select its
    // entry again from the stored value.
    SettingsModel::instance().setAskPassword(7);
    pane.setAskPassword();
    EXPECT_EQ(popup->currentIndex(), -1) << "a value outside the choices selects nothing";
    auto *touchId = child<QCheckBox>(&pane, "touchIDButton");
    EXPECT_EQ(touchId->isChecked(), SettingsModel::instance().isTouchIDForAutofill());
    EXPECT_EQ(touchId->isEnabled(), AutofillPaneModel::isTouchIDEnabled());
    // The pane is never shown, so isVisible() would be false in either case. isVisibleTo() tells
    // whether the box would appear if the pane were shown.
    EXPECT_EQ(touchId->isVisibleTo(&pane), AutofillPaneModel::isTouchIDEnabled()) << "hidden without biometrics";
    pane.resize(pane.sizeHint());
    // The settings object is shared through instance(), so the 7 stored above is replaced with 30
    // before the test ends.
    SettingsModel::instance().setAskPassword(30);
}

} // namespace
