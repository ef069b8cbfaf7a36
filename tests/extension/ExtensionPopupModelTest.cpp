/*
 * Runs the popup model and the context menu from end to end against a local autofill server, with
 * a recording page host and a recording popup in place of the browser. A test seeds the server's
 * accounts and the page's replies, sets or withholds the token, then calls the model or the menu.
 * Work goes on asynchronously, so a test waits for a screen, a dispatched message or a counter
 * before it checks the payload. The singletons keep their state from test to test, which is why
 * the fixture puts token, port and current account back before each one. The last test needs none
 * of this and checks the scheme rule directly.
 */
#include "FakeExtensionHost.h"
#include "FakePopup.h"
#include "autofill/AutofillConstants.h"
#include "extension/ExtensionConstants.h"
#include "extension/SEClient.h"
#include "extension/SEClipboard.h"
#include "extension/SEContextMenu.h"
#include "extension/SEData.h"
#include "extension/SEHandler.h"
#include "extension/SEPopupModel.h"
#include "extension/SESettingsModel.h"
#include "platform/Strings.h"
#include "support/FakeAutofillServer.h"
#include "support/TestEnvironment.h"
#include "tools/PasswordSettings.h"

#include <QTcpServer>
#include <gtest/gtest.h>

namespace {
using Json = SEHandler::Json;

// The popup model and the context menu are process-wide; each test gives them a fresh page, popup,
// server state and no token.
class ExtensionPopupModelTest : public testing::Test {
protected:
    // One server serves the whole suite, and its port is also published in the environment before
    // the first test runs. Tests therefore share its accounts and its request log until SetUp
    // resets them.
    static void SetUpTestSuite() {
        server = new FakeAutofillServer();
        qputenv(AutofillConstants::portEnvironment, QByteArray::number(server->port()));
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    // The port is set again for each test because a test may point the client at a closed one. The
    // token starts out absent, so a test that wants an unlocked client has to set it itself.
    void SetUp() override {
        server->reset();
        SEClient::instance().setPort(server->port());
        SEHandler::instance().setHost(&m_host);
        SEPopupModel::instance().setPopup(&m_popup);
        SEClient::instance().setToken(std::nullopt);
        // Overwrites the current account a former test may have left behind. Without this, a paste
        // could be served from that account and the checks on server requests would depend on test
        // order.
        SEData::instance().setCurrentAccount(AFAccount(), QStringLiteral("nowhere.invalid"));
        // Canned answers of the page, looked up by message name. They describe a page with a login
        // form and nothing else; a test that needs other forms replaces the find_forms entry
        // before it calls start().
        m_host.m_replies = {
            {QStringLiteral("get_document"), Json({{"mDocument", "doc-text"}})},
            {QStringLiteral("find_forms"), Json({{"loginForm", true}})},
            {QStringLiteral("find_inputs"), Json({{"hasLoginInput", true}})},
            {QStringLiteral("get_autofill_ids"), Json({{"login", "1"}, {"password", "2"}})},
        };
    }
    // The handler and the model outlive the fixture and hold plain pointers to its members, so
    // both pointers must be cleared before m_host and m_popup are destroyed.
    void TearDown() override {
        SEHandler::instance().setHost(nullptr);
        SEPopupModel::instance().setPopup(nullptr);
    }

    // Appends in call order, and that order matters: with two accounts for one host, pasting takes
    // the first. The title is fixed, and the one-time code secret stays empty unless given.
    void addAccount(const QString &accountHost, const QString &login, const QString &password,
                    const QString &otp = QString()) {
        server->m_accounts.append({accountHost, {login, password, QStringLiteral("Title"), otp}});
    }
    bool waitForScreen(const QString &name) {
        return waitUntil([&] { return m_popup.top() == name; });
    }
    // Finds the first message of that name, or null if none was sent. The pointer goes into
    // m_dispatched, so it must not be used after the list is cleared or grows. A test that runs
    // the model twice has to clear the list in between, or the old message would satisfy the next
    // wait at once.
    const FakeExtensionHost::Dispatched *sent(const QString &name) const {
        for (const auto &d : m_host.m_dispatched)
            if (d.name == name)
                return &d;
        return nullptr;
    }

    static FakeAutofillServer *server;
    FakeExtensionHost m_host;
    FakePopup m_popup;
    SEPopupModel &m_model = SEPopupModel::instance();
};
FakeAutofillServer *ExtensionPopupModelTest::server = nullptr;

// Follows one whole run: idle screen, password screen, a refused password, the right one, then the
// fill. Exactly one account matches the host, so no choice is offered and the popup closes by
// itself.
TEST_F(ExtensionPopupModelTest, PasswordUnlockThenFillsTheOnlyAccountOfTheHost) {
    server->m_accounts.clear();
    addAccount(QStringLiteral("www.example.org"), QStringLiteral("ann"), QStringLiteral("pw"));
    m_model.start();
    // Checked without a wait: start() has to push the idle screen before it returns, ahead of any
    // answer from the page or the server.
    EXPECT_EQ(m_popup.m_pushes.first().first, LayoutName::idle);
    ASSERT_TRUE(waitForScreen(LayoutName::password));

    m_model.authenticateWithPassword(QStringLiteral("wrong"));
    // A wrong password is reported to the popup that is already showing, and the run stays open
    // for a second attempt.
    ASSERT_TRUE(waitUntil([&] { return m_popup.m_wrongPasswords == 1; }));
    m_model.authenticateWithPassword(server->m_masterPassword);
    ASSERT_TRUE(waitUntil([&] { return sent(QStringLiteral("autofill")) != nullptr; }));
    EXPECT_TRUE(m_popup.m_stack.names().isEmpty()) << "the unlock screens left the stack";
    const Json &message = sent(QStringLiteral("autofill"))->message;
    EXPECT_EQ(message["account"]["login"], "ann");
    EXPECT_EQ(message["account"]["password"], "pw");
    EXPECT_EQ(message["autofillIds"]["password"], "2");
    // The whole list is compared, so an extra, missing or reordered message fails the test. The
    // order carries data: the document fetched first is passed on in the find_forms request, as
    // the next check shows.
    EXPECT_EQ(m_host.dispatchedNames(),
              QStringList({QStringLiteral("get_document"), QStringLiteral("find_forms"), QStringLiteral("find_inputs"),
                           QStringLiteral("get_autofill_ids"), QStringLiteral("autofill")}));
    EXPECT_EQ(m_host.m_dispatched[1].message["mDocument"], "doc-text");
    EXPECT_EQ(m_model.url(), QStringLiteral("www.example.org"));
    EXPECT_EQ(m_popup.m_closes, 1);
    // Filling also makes the account current for the host, which is the state the context menu
    // later pastes from.
    EXPECT_EQ(SEData::instance().url(), QStringLiteral("www.example.org"));
}

TEST_F(ExtensionPopupModelTest, TheFormsOfThePageChooseWhatIsOffered) {
    server->m_accounts.clear();
    addAccount(QStringLiteral("www.example.org"), QStringLiteral("ann"), QStringLiteral("pw"));
    SEClient::instance().setToken(server->m_token);
    // One row pairs the page's reply to find_forms with the screen that must end up on top and the
    // name of the state the model must be in.
    struct Case {
        Json forms;
        QString screen;
        const char *state;
    };
    // The rows fix which form wins. A card form beside a login form asks for the action first,
    // changePasswordForm outranks loginForm, and login plus registration asks which form is meant.
    // A page without forms only shows the account, and the model stays in its initial state.
    const QList<Case> cases = {
        {Json({{"cardForm", true}, {"loginForm", true}}), LayoutName::selectAction, "SelectActionState"},
        {Json({{"changePasswordForm", true}, {"loginForm", true}}), LayoutName::changePassword, "ChangePasswordState"},
        {Json({{"loginForm", true}, {"registrationForm", true}}), LayoutName::selectForm, "SelectFormState"},
        {Json({{"cardForm", true}}), LayoutName::error, "AutofillCardState"},
        {Json::object(), LayoutName::showAccount, "InitalState"},
    };
    for (const Case &c : cases) {
        m_host.m_dispatched.clear();
        m_host.m_replies[QStringLiteral("find_forms")] = c.forms;
        m_model.start();
        // Two pushes are the idle screen and the resulting one. The test does not empty m_pushes
        // itself, so the count holds for the second row onwards only because each run begins with
        // a fresh list.
        ASSERT_TRUE(waitUntil([&] { return m_popup.m_pushes.size() == 2; })) << c.state;
        EXPECT_EQ(m_popup.top(), c.screen) << c.state;
        EXPECT_STREQ(m_model.state()->name(), c.state);
        if (c.screen == LayoutName::error) {
            // No payment card: the error screen offers the problem report.
            EXPECT_TRUE(m_popup.m_pushes.last().second.value(QStringLiteral("reportProblem")).toBool());
        }
    }
}

// Two questions in a row: the card form leads to the action screen, and choosing accounts there
// leads to the form screen because login and registration are both present. The second screen is
// checked without a wait, so actionDidSelect must push it before returning.
TEST_F(ExtensionPopupModelTest, ChoosingAccountsOnAPageWithBothAccountFormsAsksWhichForm) {
    SEClient::instance().setToken(server->m_token);
    m_host.m_replies[QStringLiteral("find_forms")] =
        Json({{"cardForm", true}, {"loginForm", true}, {"registrationForm", true}});
    m_model.start();
    ASSERT_TRUE(waitForScreen(LayoutName::selectAction));
    m_model.actionDidSelect(QStringLiteral("autofill_account"));
    EXPECT_EQ(m_popup.top(), LayoutName::selectForm);
    m_model.formDidSelect(QStringLiteral("login_form"));
    // The answer narrows the search to one form. The rejected ones must be present as false, not
    // left out, since the comparison covers the whole object.
    EXPECT_EQ(m_model.searchFor(),
              Json({{"loginForm", true}, {"registrationForm", false}, {"changePasswordForm", false}}));
}

TEST_F(ExtensionPopupModelTest, WithAStoredTokenAndNoApplicationTheRunEndsOnThePasswordScreen) {
    SEClient::instance().setToken(QStringLiteral("stale"));
    quint16 closedPort = 0;
    {
        // Binding to port 0 makes the system pick a free port. The probe is destroyed at the end
        // of this block, so nothing listens there any more and a connection to it fails.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    SEClient::instance().setPort(closedPort);
    m_model.start();
    // An unreachable application does not end the run in an error at once. The password screen
    // comes first, and the failure appears only after a password has been submitted.
    ASSERT_TRUE(waitForScreen(LayoutName::password));
    m_model.authenticateWithPassword(QStringLiteral("anything"));
    ASSERT_TRUE(waitForScreen(LayoutName::error));
    EXPECT_EQ(m_popup.m_pushes.last().second.value(QStringLiteral("error")).toString(),
              Strings::localized(QStringLiteral("app_not_running_error")));
    // Here the error screen must not offer the problem report, unlike the missing payment card
    // case above.
    EXPECT_FALSE(m_popup.m_pushes.last().second.value(QStringLiteral("reportProblem")).toBool());
}

TEST_F(ExtensionPopupModelTest, PastingFromTheMenuNeedsATokenAndUsesTheCurrentAccountOfTheHost) {
    SEContextMenu &menu = SEContextMenu::instance();
    // No token is set yet, so the menu must answer with a message on the page and leave the server
    // alone.
    menu.commandDidSelect(QStringLiteral("paste_login"), m_host.m_activePage.value());
    ASSERT_TRUE(waitUntil([&] { return !m_host.m_dispatched.isEmpty(); }));
    EXPECT_EQ(m_host.m_dispatched[0].name, QStringLiteral("show_message"));
    EXPECT_EQ(m_host.m_dispatched[0].message["message"],
              Strings::localized(QStringLiteral("locked_error")).toStdString());
    EXPECT_TRUE(server->received().isEmpty()) << "no request without a token";

    server->m_accounts.clear();
    addAccount(QStringLiteral("www.example.org"), QStringLiteral("first"), QStringLiteral("1"));
    addAccount(QStringLiteral("www.example.org"), QStringLiteral("second"), QStringLiteral("2"));
    SEClient::instance().setToken(server->m_token);
    m_host.m_dispatched.clear();
    menu.commandDidSelect(QStringLiteral("paste_login"), m_host.m_activePage.value());
    ASSERT_TRUE(waitUntil([&] { return !m_host.m_dispatched.isEmpty(); }));
    // Both accounts match the host; the one added first is taken without asking.
    EXPECT_EQ(m_host.m_dispatched[0].message["login"], "first");
    EXPECT_EQ(m_host.m_dispatched[0].message["command"], "paste_login");

    // The account is now current for the host: the next paste asks the application nothing.
    const qsizetype requests = server->received().size();
    m_host.m_dispatched.clear();
    menu.commandDidSelect(QStringLiteral("paste_password"), m_host.m_activePage.value());
    ASSERT_TRUE(waitUntil([&] { return !m_host.m_dispatched.isEmpty(); }));
    EXPECT_EQ(m_host.m_dispatched[0].message["password"], "1");
    EXPECT_EQ(server->received().size(), requests);

    // Another host without accounts: a message, and the current account stays.
    m_host.m_activePage = FakeExtensionHost::page(QStringLiteral("https://elsewhere.example/"));
    m_host.m_dispatched.clear();
    menu.commandDidSelect(QStringLiteral("paste_login"), m_host.m_activePage.value());
    ASSERT_TRUE(waitUntil([&] { return !m_host.m_dispatched.isEmpty(); }));
    EXPECT_EQ(m_host.m_dispatched[0].message["message"],
              Strings::localized(QStringLiteral("not_found_error")).toStdString());
    // A lookup that finds nothing must not displace the account already current for the earlier
    // host.
    EXPECT_EQ(SEData::instance().url(), QStringLiteral("www.example.org"));
}

TEST_F(ExtensionPopupModelTest, GeneratedPasswordIsPastedAndStaysOnTheClipboard) {
    SEClient::instance().setToken(server->m_token);
    SEContextMenu::instance().commandDidSelect(ExtensionCommand::generatePassword, m_host.m_activePage.value());
    ASSERT_TRUE(waitUntil([&] { return !m_host.m_dispatched.isEmpty(); }));
    const Json &message = m_host.m_dispatched[0].message;
    // The page has no separate command for generated passwords: it receives an ordinary
    // paste_password carrying the new value. The same value must be on the clipboard, with the
    // length taken from the settings.
    EXPECT_EQ(message["command"], "paste_password");
    const QString password = QString::fromStdString(message["password"].get<std::string>());
    EXPECT_EQ(password.size(), SESettingsModel::instance().passwordSettings().passwordLength());
    EXPECT_EQ(SEClipboard::lastText(), password);
}

TEST_F(ExtensionPopupModelTest, OneTimeCodeGoesToTheClipboardOnlyWhenTheSettingIsOn) {
    SEClient::instance().setToken(server->m_token);
    server->m_accounts.clear();
    addAccount(QStringLiteral("www.example.org"), QStringLiteral("ann"), QStringLiteral("pw"),
               QStringLiteral("JBSWY3DPEHPK3PXP"));
    for (const bool copy : {false, true}) {
        SESettingsModel::instance().setIsCopyOtp(copy);
        // A known marker text shows whether the run wrote to the clipboard. With the setting off,
        // "before" must survive, so the inequality below is false and equals copy; with it on, the
        // text has changed and both are true.
        SEClipboard::setText(QStringLiteral("before"));
        m_host.m_dispatched.clear();
        m_model.start();
        ASSERT_TRUE(waitUntil([&] { return sent(QStringLiteral("autofill")) != nullptr; }));
        const Json &account = sent(QStringLiteral("autofill"))->message["account"];
        // The code goes to the page in both rounds; the setting governs only the clipboard copy.
        // Its value depends on the time, so it is compared with the message and not with a
        // constant.
        ASSERT_TRUE(account.contains("passcode"));
        EXPECT_EQ(SEClipboard::lastText() != QStringLiteral("before"), copy);
        if (copy) {
            EXPECT_EQ(SEClipboard::lastText().toStdString(), account["passcode"].get<std::string>());
        }
    }
}
} // namespace

namespace {
// Where a refused write is reported depends on the popup: while visible it shows the error screen,
// once hidden the page gets a show_message instead. In neither case may the fill follow.
TEST_F(ExtensionPopupModelTest, AWriteTheApplicationRefusesIsShownNeverTakenForDone) {
    AFAccount account;
    account.setLogin(QStringLiteral("new"));
    account.setPassword(QStringLiteral("pw"));
    // No token: the application refuses; the popup stays with the reason and nothing is filled.
    m_model.addAccount(account);
    ASSERT_TRUE(waitForScreen(LayoutName::error));
    EXPECT_EQ(m_popup.m_pushes.last().second.value(QStringLiteral("error")).toString(),
              Strings::localized(QStringLiteral("write_refused_error")));
    EXPECT_FALSE(sent(QStringLiteral("autofill")));

    // Once the popup has closed, the page shows the refusal of a later write.
    m_popup.m_visible = false;
    m_model.setAccountHasStar(account);
    ASSERT_TRUE(waitUntil([&] { return sent(QStringLiteral("show_message")) != nullptr; }));
    EXPECT_EQ(sent(QStringLiteral("show_message"))->message["message"],
              Strings::localized(QStringLiteral("write_refused_error")).toStdString());

    // With the token the login is saved, then filled.
    m_popup.m_visible = true;
    server->m_accounts.clear();
    SEClient::instance().setToken(server->m_token);
    // A new run is needed to bring the model back to the page's host. The accounts were emptied,
    // so it ends on the not-found screen, from which the login is added.
    m_model.start();
    ASSERT_TRUE(waitForScreen(LayoutName::notFound));
    m_host.m_dispatched.clear();
    m_model.addAccount(account);
    ASSERT_TRUE(waitUntil([&] { return sent(QStringLiteral("autofill")) != nullptr; }));
    EXPECT_EQ(sent(QStringLiteral("autofill"))->message["account"]["login"], "new");
}

// The rule depends only on the account's websites and the page address, so no server or popup is
// involved. It reports a downgrade when the page is http and the account lists the site as https
// only.
TEST(ExtensionSchemeRule, ALoginKeptForHttpsIsNeverFilledSilentlyIntoHttp) {
    struct Case {
        QStringList websites;
        const char *href;
        bool asks;
    };
    const QList<Case> cases = {
        {{QStringLiteral("https://site.com/")}, "http://site.com/login", true},
        {{QStringLiteral("https://site.com/")}, "https://site.com/login", false},
        {{QStringLiteral("http://site.com/")}, "http://site.com/login", false},
        {{QStringLiteral("https://site.com/"), QStringLiteral("http://site.com/")}, "http://site.com/", false},
        {{QStringLiteral("site.com")}, "http://site.com/", false},
        {{}, "http://site.com/", false},
    };
    for (const Case &c : cases) {
        AFAccount account;
        account.setWebsites(c.websites);
        EXPECT_EQ(SEPopupModel::isSchemeDowngrade(account, QString::fromLatin1(c.href)), c.asks)
            << c.href << " " << qPrintable(c.websites.join(QLatin1Char(' ')));
    }
}
} // namespace
