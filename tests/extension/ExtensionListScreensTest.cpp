/*
 * Drives the screens of the extension popup as a user would, by clicks and keys, and checks what
 * they show, which screen comes next and what reaches the fake server. pushLayout() takes a screen
 * name and a parameter map; choices made on a screen go to SEPopupModel, which may ask a question
 * or show another screen. Popup, models, client and handler are single instances that outlive a
 * test, so the fixture resets them before each one. The remaining tests check filtering, cell
 * widths and row lists without that setup.
 */
#include "FakeExtensionHost.h"
#include "extension/ExtensionConstants.h"
#include "extension/InitalState.h"
#include "extension/SEAccountSearch.h"
#include "extension/SEClient.h"
#include "extension/SEClipboard.h"
#include "extension/SEData.h"
#include "extension/SEHandler.h"
#include "extension/SEPopupModel.h"
#include "extension/SESettingsModel.h"
#include "extension/ui/SENotFoundLayout.h"
#include "extension/ui/SEOptionsLayout.h"
#include "extension/ui/SEPopupViewController.h"
#include "extension/ui/SEQueryLayout.h"
#include "extension/ui/SESearchAccountLayout.h"
#include "extension/ui/SESelectAccountCell.h"
#include "extension/ui/SESelectAccountLayout.h"
#include "extension/ui/SEShowAccountLayout.h"
#include "extension/ui/SEShowAccountOneTimePasswordCell.h"
#include "extension/ui/SEShowAccountPasswordCell.h"
#include "foundation/UrlUtils.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"
#include "support/FakeAutofillServer.h"
#include "support/TestEnvironment.h"
#include "tools/OneTimePasswordModel.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
using Json = SEHandler::Json;

// Derives the password from the card id, so card 2 gets pw-2 and accounts stay distinguishable by
// it. With std::nullopt the account has no login at all, which is not the same as an empty one.
AFAccount account(qint32 cardId, const QString &title, const std::optional<QString> &login) {
    AFAccount a;
    a.setCardId(cardId);
    a.setTitle2(title);
    a.setLogin(login);
    a.setPassword(QStringLiteral("pw-%1").arg(cardId));
    return a;
}

QVariant accountsParam(const QList<AFAccount> &accounts) {
    return QVariant::fromValue(accounts);
}

QStringList titles(const QList<AFAccount> &accounts) {
    QStringList out;
    for (const AFAccount &a : accounts)
        out << a.title2().value_or(QString());
    return out;
}

class ExtensionListScreensTest : public testing::Test {
protected:
    // Points the shared objects at this fixture's server and host before the popup is shown, since
    // screens may ask the page or the server as soon as they are pushed.
    void SetUp() override {
        m_server.reset();
        SEClient::instance().setPort(m_server.port());
        SEClient::instance().setToken(m_server.m_token);
        SEHandler::instance().setHost(&m_host);
        SEPopupModel::instance().setPopup(&m_popup);
        SEPopupModel::instance().setState(std::make_shared<InitalState>());
        // An empty account for a host that is not the page's: a choice left from an earlier test
        // could otherwise preselect a row in the account list.
        SEData::instance().setCurrentAccount(AFAccount(), QStringLiteral("nowhere.invalid"));
        // Some tests switch this setting off, and it persists in the shared model, so masking has
        // to be turned on again here.
        SESettingsModel::instance().setIsHidePasswords(true);
        m_popup.resetLayoutStack();
        m_popup.show();
    }
    // m_host dies with the fixture, and an open handler may capture locals of the test body, so
    // the shared objects must let go of both.
    void TearDown() override {
        m_popup.close();
        UrlUtils::setOpenHandler({});
        SEPopupModel::instance().setPopup(nullptr);
        SEHandler::instance().setHost(nullptr);
    }
    // Looks in the current screen only, by object name and type, and skips hidden widgets. A
    // nullptr therefore means either that the screen lacks the control or that it hides it, which
    // tests use to check that something is not shown. isHidden() tells the widget's own state,
    // whether or not its parents are visible.
    template <typename T> T *child(const char *name) const {
        for (T *widget : m_popup.currentLayout()->findChildren<T *>(QString::fromLatin1(name)))
            if (!widget->isHidden())
                return widget;
        return nullptr;
    }
    template <typename T> T *screen() const { return qobject_cast<T *>(m_popup.currentLayout()); }
    void key(QWidget *widget, Qt::Key k) { QTest::keyClick(widget, k); }

    FakeAutofillServer m_server;
    FakeExtensionHost m_host;
    SEPopupViewController &m_popup = SEPopupViewController::instance();
};

TEST(ExtensionAccountSearch, FiltersByEveryWordAndNarrowsOnlyAnExactExtension) {
    const QList<AFAccount> all = {account(1, QStringLiteral("Google"), QStringLiteral("ann")),
                                  account(2, QStringLiteral("Gold shop"), QStringLiteral("bob")),
                                  account(3, QStringLiteral("Éditions"), std::nullopt),
                                  account(4, QStringLiteral("Bank"), QStringLiteral("alice@mail"))};
    struct Case {
        QString query;
        QStringList expected;
    };
    // For the query "a b" only Bank with alice@mail contains both letters: Google with ann lacks
    // b, and Gold shop with bob lacks a. The words may come from different fields, as "bob shop"
    // shows.
    const QList<Case> cases = {
        {QStringLiteral("   "), titles(all)},                        // no words
        {QStringLiteral("a b"), {QStringLiteral("Bank")}},           // each word in either field
        {QStringLiteral("edi"), {QStringLiteral("Éditions")}},       // diacritics ignored
        {QStringLiteral("GOO"), {QStringLiteral("Google")}},         // case ignored
        {QStringLiteral("bob shop"), {QStringLiteral("Gold shop")}}, // login and title
        {QString(), titles(all)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(titles(SEAccountSearch::filteredAccounts(all, c.query)), c.expected) << c.query.toStdString();

    SEAccountSearch search;
    search.setAccounts(all);
    // "Go" matches Google and Gold shop; "Goo" extends it, so narrowing those two results is
    // enough and leaves Google.
    search.filterAccounts(QStringLiteral("Go"));
    EXPECT_EQ(search.filteredAccounts().size(), 2);
    search.filterAccounts(QStringLiteral("Goo"));
    EXPECT_EQ(titles(search.filteredAccounts()), QStringList{QStringLiteral("Google")});
    // Back to "Go": not an extension of "Goo", so all accounts are filtered again.
    search.filterAccounts(QStringLiteral("Go"));
    EXPECT_EQ(search.filteredAccounts().size(), 2);
    // "A" after "a" is no exact extension either: the second pass starts from all accounts.
    search.filterAccounts(QStringLiteral("ann"));
    search.filterAccounts(QStringLiteral("ANN"));
    EXPECT_EQ(titles(search.filteredAccounts()), QStringList{QStringLiteral("Google")});
}

TEST(ExtensionAccountCell, ImagesAndLabelWidthsFollowStarAndOneTimePassword) {
    EXPECT_EQ(SESelectAccountCell::images(true, true),
              (QStringList{QStringLiteral("star_on_icon"), QStringLiteral("otp_icon")}));
    EXPECT_EQ(SESelectAccountCell::images(false, true), QStringList{QStringLiteral("otp_icon")});
    EXPECT_TRUE(SESelectAccountCell::images(false, false).isEmpty());
    // From 275 with no image, each image takes 35: 240 with one and 205 with both, whichever the
    // single one is.
    EXPECT_EQ(SESelectAccountCell::labelsMaxWidth(true, true), 205);
    EXPECT_EQ(SESelectAccountCell::labelsMaxWidth(true, false), 240);
    EXPECT_EQ(SESelectAccountCell::labelsMaxWidth(false, true), 240);
    EXPECT_EQ(SESelectAccountCell::labelsMaxWidth(false, false), 275);
}

TEST_F(ExtensionListScreensTest, AccountListPreselectsThePageLoginExactlyThenTheCurrentAccountThenTheFirstRow) {
    const QList<AFAccount> accounts = {account(1, QStringLiteral("A"), QStringLiteral("bob")),
                                       account(2, QStringLiteral("B"), QStringLiteral("Bob")),
                                       account(3, QStringLiteral("C"), QStringLiteral("carol"))};
    // The screen asks the page for its login with find_inputs, so the reply has to be in place
    // before the push. The logins bob and Bob differ only in case, and row 1 is the exact match.
    m_host.m_replies[QStringLiteral("find_inputs")] = Json({{"login", "Bob"}});
    m_popup.pushLayout(LayoutName::selectAccount, {{QStringLiteral("accounts"), accountsParam(accounts)},
                                                   {QStringLiteral("showSearchButton"), true}});
    auto *list = screen<SESelectAccountLayout>();
    ASSERT_TRUE(list);
    EXPECT_TRUE(waitUntil([&] { return list->selectedRow() == 1; })) << "Bob, not bob";

    // No account has this login, so the next rule applies: the current account, card 3, sits at
    // row 2. It counts here because it was stored for the page's own host.
    m_host.m_replies[QStringLiteral("find_inputs")] = Json({{"login", "nobody"}});
    SEData::instance().setCurrentAccount(accounts.at(2), QStringLiteral("www.example.org"));
    // Pushing the same screen name reuses its object: list stays valid and shows the new
    // parameters.
    m_popup.pushLayout(LayoutName::selectAccount, {{QStringLiteral("accounts"), accountsParam(accounts)}});
    EXPECT_TRUE(waitUntil([&] { return list->selectedRow() == 2; })) << "the account last filled";
    EXPECT_EQ(child<QToolButton>("searchButton"), nullptr) << "hidden without showSearchButton";

    SEData::instance().setCurrentAccount(AFAccount(), QStringLiteral("nowhere.invalid"));
    m_popup.pushLayout(LayoutName::selectAccount, {{QStringLiteral("accounts"), accountsParam(accounts)}});
    // Row 0 may be selected before the page answers, so a wait for it would prove little; the loop
    // runs on to give a late answer the chance to move the selection wrongly.
    spinEventLoop(100);
    EXPECT_EQ(list->selectedRow(), 0);
}

TEST_F(ExtensionListScreensTest, AccountListShowsAnAccountAndTakesBackTheChoiceOrTheRow) {
    const QList<AFAccount> accounts = {account(1, QStringLiteral("A"), QStringLiteral("ann")),
                                       account(2, QStringLiteral("B"), QStringLiteral("bob"))};
    m_popup.pushLayout(LayoutName::selectAccount, {{QStringLiteral("accounts"), accountsParam(accounts)},
                                                   {QStringLiteral("showSearchButton"), true}});
    auto *list = screen<SESelectAccountLayout>();
    // Row 1, up to 0, down to 1 again: the Show button therefore opens card 2, the second account.
    list->selectAccountAtIndex(1);
    // Keyboard: arrows move, and Show opens the row's account with a Select button.
    key(child<QListView>("tableView"), Qt::Key_Up);
    EXPECT_EQ(list->selectedRow(), 0);
    key(child<QListView>("tableView"), Qt::Key_Down);
    child<QPushButton>("showButton")->click();
    auto *show = screen<SEShowAccountLayout>();
    ASSERT_TRUE(show);
    EXPECT_EQ(show->account().cardId(), 2);
    EXPECT_TRUE(child<QPushButton>("selectButton"));
    EXPECT_TRUE(show->isNavigationBack());

    // Back returns the account and the list selects its row again.
    list->selectAccountAtIndex(0);
    // The selection was moved to row 0 on purpose, so row 1 after Escape can only come from the
    // account handed back.
    key(show, Qt::Key_Escape);
    EXPECT_EQ(m_popup.currentLayout(), list);
    EXPECT_EQ(list->selectedRow(), 1);

    // Select hands the account to the popup model; the page has no form, so it is shown with the
    // error toast and a close button, without Select, even with the list below.
    child<QPushButton>("showButton")->click();
    child<QPushButton>("selectButton")->click();
    ASSERT_EQ(m_popup.peekLayout(), LayoutName::showAccount);
    // The choice leaves two names on the stack, the list and the account, not a second account
    // screen above the first. show is still the object on display, with its back navigation and
    // Select now off.
    EXPECT_EQ(m_popup.layoutNames().size(), 2);
    EXPECT_FALSE(show->isNavigationBack());
    EXPECT_FALSE(show->showSelectButton());
    EXPECT_EQ(child<QPushButton>("selectButton"), nullptr);
    EXPECT_EQ(show->toast()->text(), Strings::localized(QStringLiteral("no_input_fields_error")));
    EXPECT_EQ(SEData::instance().currentAccount()->cardId(), 2);
    child<QToolButton>("navigationButton")->click();
    EXPECT_FALSE(m_popup.isVisible());
}

TEST_F(ExtensionListScreensTest, SearchFiltersTheFirstCharacterAtOnceAndLaterEditsAfterAWait) {
    const QList<AFAccount> accounts = {account(1, QStringLiteral("Google"), QStringLiteral("ann")),
                                       account(2, QStringLiteral("Gold"), QStringLiteral("bob")),
                                       account(3, QStringLiteral("Bank"), QStringLiteral("carol"))};
    m_popup.pushLayout(LayoutName::searchAccount, {{QStringLiteral("accounts"), accountsParam(accounts)}});
    auto *search = screen<SESearchAccountLayout>();
    ASSERT_TRUE(search);
    auto *field = child<QLineEdit>("searchField");
    EXPECT_TRUE(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("G"));
    // Google and Gold both match "G". The two further characters make "Goo", which would leave
    // one, so a count of 2 right afterwards shows that the list still has the old result while the
    // filter is pending.
    EXPECT_EQ(search->filteredAccounts().size(), 2) << "one character filters at once";
    QTest::keyClicks(field, QStringLiteral("oo"));
    EXPECT_EQ(search->filteredAccounts().size(), 2) << "later edits wait";
    EXPECT_TRUE(search->isFilterPending());
    ASSERT_TRUE(waitUntil([&] { return search->filteredAccounts().size() == 1; }, 1000));

    // No match: the list gives way to the not-found text, and comes back with the next match.
    QTest::keyClicks(field, QStringLiteral("x"));
    // The query is now "Goox", which no title or login contains; the wait has its own limit to
    // allow for the delayed filter.
    ASSERT_TRUE(waitUntil([&] { return search->filteredAccounts().isEmpty(); }, 1000));
    EXPECT_EQ(child<QListView>("tableView"), nullptr);
    EXPECT_TRUE(child<QLabel>("notFoundField"));
    search->selectButtonDidClick();
    EXPECT_EQ(m_popup.peekLayout(), LayoutName::searchAccount) << "no row, no choice";
    field->clear();
    search->setQuery(QString());
    ASSERT_TRUE(waitUntil([&] { return search->filteredAccounts().size() == 3; }, 1000));
    EXPECT_TRUE(child<QListView>("tableView"));
    EXPECT_EQ(child<QLabel>("notFoundField"), nullptr);
}

TEST_F(ExtensionListScreensTest, ChoosingFromTheSearchAsksToAssignOnlyAnAccountThePageDoesNotHave) {
    // The server numbers by position: ann for the page's host becomes card 1 and bob for another
    // host card 2. The search lists both, while the page's own list below holds card 1 alone.
    m_server.m_accounts = {{QStringLiteral("www.example.org"),
                            {QStringLiteral("ann"), QStringLiteral("pw"), QStringLiteral("Ex"), QString()}},
                           {QStringLiteral("other.example"),
                            {QStringLiteral("bob"), QStringLiteral("pw"), QStringLiteral("Other"), QString()}}};
    // The page's own list holds card 1 (the server numbers its cards from 1).
    m_popup.pushLayout(
        LayoutName::selectAccount,
        {{QStringLiteral("accounts"), accountsParam({account(1, QStringLiteral("Ex"), QStringLiteral("ann"))})}});
    SEPopupModel::instance().searchAccount();
    ASSERT_TRUE(waitUntil([&] { return m_popup.peekLayout() == LayoutName::searchAccount; }));
    auto *search = screen<SESearchAccountLayout>();
    ASSERT_EQ(search->filteredAccounts().size(), 2);

    // Card 2 is not the page's: the question names the page's host; Yes assigns, then fills or shows.
    QTest::keyClick(child<QLineEdit>("searchField"), Qt::Key_Down);
    // The keys go to the search field, not to the list; Down moves the list from row 0 to row 1,
    // and Return chooses bob, card 2.
    QTest::keyClick(child<QLineEdit>("searchField"), Qt::Key_Return);
    ASSERT_EQ(m_popup.peekLayout(), LayoutName::query);
    EXPECT_EQ(screen<SEQueryLayout>()->query(), Strings::localized(QStringLiteral("assign_account_query")) +
                                                    QLatin1Char(' ') + SEPopupModel::instance().url() +
                                                    QStringLiteral(" ?"));
    child<QPushButton>("yesButton")->click();
    ASSERT_TRUE(waitUntil([&] { return m_server.receivedTypes().contains(QStringLiteral("assign_account")); }));
    EXPECT_EQ(m_popup.peekLayout(), LayoutName::showAccount) << "the page has no form: the account is shown";
    EXPECT_EQ(screen<SEShowAccountLayout>()->account().login(), QStringLiteral("bob"));

    // Card 1 is the page's own: no question, no assignment.
    m_popup.popLayout({});
    QTest::keyClick(child<QLineEdit>("searchField"), Qt::Key_Up);
    search->selectButtonDidClick();
    EXPECT_EQ(m_popup.peekLayout(), LayoutName::showAccount);
    EXPECT_EQ(screen<SEShowAccountLayout>()->account().login(), QStringLiteral("ann"));
    EXPECT_EQ(m_server.receivedTypes().count(QStringLiteral("assign_account")), 1);
}

TEST_F(ExtensionListScreensTest, NotFoundOffersTheSearchAndCloses) {
    m_popup.pushLayout(LayoutName::notFound, {});
    ASSERT_TRUE(screen<SENotFoundLayout>());
    EXPECT_TRUE(child<QPushButton>("searchAccountButton")
                    ->text()
                    .endsWith(Strings::localized(QStringLiteral("search_account_button"))));
    EXPECT_TRUE(child<QPushButton>("searchAccountButton")->hasFocus());
    child<QPushButton>("searchAccountButton")->click();
    ASSERT_TRUE(waitUntil([&] { return m_popup.peekLayout() == LayoutName::searchAccount; }));
    m_popup.popLayout({});
    child<QToolButton>("closeButton")->click();
    EXPECT_FALSE(m_popup.isVisible());
}

TEST(ExtensionShowAccountRows, SectionsGiveMainExtrasAndWebsiteRows) {
    using Row = SEShowAccountLayout::Row;
    AFAccount a;
    a.setLogin(QStringLiteral("ann"));
    a.setPassword(QString());
    a.setOneTimePassword(QString());
    // An empty password or one-time password gives no row, whereas the website prompt is there
    // even without websites.
    EXPECT_EQ(SEShowAccountLayout::rows(a),
              (QList<Row>{{QStringLiteral("login_cell"), 0}, {QStringLiteral("websites_prompt_cell"), 0}}));
    a.setWebsites(QStringList{QStringLiteral("a.example"), QStringLiteral("b.example")});
    EXPECT_EQ(SEShowAccountLayout::rows(a).size(), 4);
    a.setLogin(std::nullopt);
    a.setPassword(QStringLiteral("pw"));
    a.setOneTimePassword(QStringLiteral("JBFHX9CSUMMI2IFV"));
    AFExtra extra;
    extra.setName(QStringLiteral("PIN"));
    extra.setValue(QStringLiteral("1234"));
    a.setExtras(QList<AFExtra>{extra, extra});
    // The number is a position within a section and starts again at 0 in each: without a login the
    // password moves up to 0 and the one-time password gets 1; the extras count 0 and 1; the
    // prompt takes 0, so the websites start at 1.
    EXPECT_EQ(SEShowAccountLayout::rows(a), (QList<Row>{{QStringLiteral("password_cell"), 0},
                                                        {QStringLiteral("otp_cell"), 1},
                                                        {QStringLiteral("extra_cell"), 0},
                                                        {QStringLiteral("extra_cell"), 1},
                                                        {QStringLiteral("websites_prompt_cell"), 0},
                                                        {QStringLiteral("website_cell"), 1},
                                                        {QStringLiteral("website_cell"), 2}}));
}

TEST_F(ExtensionListScreensTest, AccountScreenMasksThePasswordAndCopiesRealValues) {
    AFAccount a = account(5, QStringLiteral("Mail"), QStringLiteral("ann"));
    a.setPassword(QStringLiteral("a-long-secret-password"));
    a.setOneTimePassword(QStringLiteral("JBFHX9CSUMMI2IFV"));
    a.setWebsites(QStringList{QStringLiteral("mail.example")});
    QList<QUrl> opened;
    // Records the address and reports it as handled, so that no browser is started. The lambda
    // refers to the local list, which is why TearDown() replaces it.
    UrlUtils::setOpenHandler([&](const QUrl &url) {
        opened << url;
        return true;
    });
    m_popup.pushLayout(LayoutName::showAccount, {{QStringLiteral("account"), QVariant::fromValue(a)}});
    ASSERT_TRUE(screen<SEShowAccountLayout>());
    EXPECT_EQ(child<QLabel>("layoutTitleField")->text(), QStringLiteral("Mail"));
    auto *password = child<SEShowAccountPasswordCell>("password_cell");
    ASSERT_TRUE(password);
    // The mask is one fixed text for any password, so its length tells nothing about the 22
    // characters behind it.
    EXPECT_EQ(password->valueField()->text(), SEShowAccountPasswordCell::mask);
    // The copy is made while the field still shows the mask, so it must take the password from the
    // account, not from the label.
    password->copyButton()->click();
    EXPECT_EQ(SEClipboard::lastText(), QStringLiteral("a-long-secret-password"));
    EXPECT_EQ(screen<SEShowAccountLayout>()->toast()->text(),
              Strings::localized(QStringLiteral("text_copied_message")));
    password->showButton()->click();
    EXPECT_EQ(password->valueField()->text(), QStringLiteral("a-long-secret-password"));
    password->showButton()->click();
    EXPECT_EQ(password->valueField()->text(), SEShowAccountPasswordCell::mask);

    auto *otp = child<SEShowAccountOneTimePasswordCell>("otp_cell");
    ASSERT_TRUE(otp);
    const QString code = OneTimePasswordModel::instance()
                             .passcodeForSecretKey(*OneTimePasswordModel::instance().secretKeyFromString(
                                 QStringLiteral("JBFHX9CSUMMI2IFV")))
                             .value();
    otp->copyButton()->click();
    EXPECT_EQ(SEClipboard::lastText(), code) << "the plain code, without marks";
    EXPECT_EQ(otp->displayValue(), OneTimePasswordModel::displayCode(code, false));
    // For display a gap follows the third digit: six digits split 3 and 3, seven split 3 and 4.
    // The invisible marks U+202A and U+202C set the direction to left to right and end it again.
    // With true as the second argument the code comes back unchanged.
    EXPECT_EQ(OneTimePasswordModel::displayCode(QStringLiteral("123456"), false),
              QStringLiteral("\u202A123 456\u202C\u202C"));
    EXPECT_EQ(OneTimePasswordModel::displayCode(QStringLiteral("1234567"), false),
              QStringLiteral("\u202A123 4567\u202C\u202C"));
    EXPECT_EQ(OneTimePasswordModel::displayCode(QStringLiteral("123456"), true), QStringLiteral("123456"));

    child<QPushButton>("websiteButton")->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl(QStringLiteral("https://mail.example")));
    EXPECT_TRUE(m_popup.isVisible()) << "opening a website leaves the popup open";

    // With the setting off the password shows in clear from the start.
    SESettingsModel::instance().setIsHidePasswords(false);
    m_popup.pushLayout(LayoutName::showAccount, {{QStringLiteral("account"), QVariant::fromValue(a)}});
    EXPECT_EQ(child<SEShowAccountPasswordCell>("password_cell")->valueField()->text(),
              QStringLiteral("a-long-secret-password"));
}

TEST_F(ExtensionListScreensTest, StarringTwiceSendsTwoCommandsAndEndsAsBefore) {
    m_popup.pushLayout(
        LayoutName::showAccount,
        {{QStringLiteral("account"), QVariant::fromValue(account(3, QStringLiteral("T"), QStringLiteral("t")))}});
    auto *show = screen<SEShowAccountLayout>();
    // The star flips in the screen's own account at once, without waiting for the server, so a
    // second click turns it off again. Both requests must arrive; they may not be merged or
    // dropped because the end state equals the start.
    child<QToolButton>("starButton")->click();
    EXPECT_TRUE(show->account().hasStar());
    child<QToolButton>("starButton")->click();
    EXPECT_FALSE(show->account().hasStar());
    ASSERT_TRUE(waitUntil([&] { return m_server.receivedTypes().count(QStringLiteral("set_has_star")) == 2; }));
}

TEST_F(ExtensionListScreensTest, OptionsSaveAtOnceAndAnUnknownStoredValueShowsAsk) {
    // Stored directly under the key, so a value outside off, ask and auto gets in. Their positions
    // in the list are 0, 1 and 2, and the unknown one falls back to 1.
    SESettingsModel::instance().defaults().setObject(ExtensionSettingsKey::savePasswords, QStringLiteral("sometimes"));
    m_popup.pushLayout(LayoutName::options, {});
    ASSERT_TRUE(screen<SEOptionsLayout>());
    EXPECT_FALSE(m_popup.canGoBack());
    EXPECT_FALSE(screen<SEOptionsLayout>()->isNavigationBack());
    auto *popupButton = child<QComboBox>("savePasswordsPopup");
    EXPECT_EQ(popupButton->currentIndex(), 1);
    // Filling the combo box must not trigger a save, or merely looking at the options would
    // replace the stored value.
    EXPECT_EQ(SESettingsModel::instance().defaults().stringForKey(ExtensionSettingsKey::savePasswords),
              QStringLiteral("sometimes"))
        << "showing does not rewrite";
    popupButton->setCurrentIndex(2);
    // setCurrentIndex() does not emit activated(), which Qt sends for a user's choice alone, so
    // the test emits it to have the value saved.
    Q_EMIT popupButton->activated(2);
    EXPECT_EQ(SESettingsModel::instance().savePasswords(), QStringLiteral("auto"));
    EXPECT_EQ(SEOptionsLayout::savePasswordsSetting(QStringLiteral("off")), 0);

    child<QCheckBox>("hidePasswordsButton")->click();
    EXPECT_FALSE(SESettingsModel::instance().isHidePasswords());
    // Read first, because the starting value is whatever the shared settings hold; the test checks
    // just that a click changes it.
    const bool copyOtp = SESettingsModel::instance().isCopyOtp();
    child<QCheckBox>("theCopyOtpButton")->click();
    EXPECT_NE(SESettingsModel::instance().isCopyOtp(), copyOtp);

    // Alone on the stack, the navigation button closes; above another screen, it goes back.
    m_popup.pushLayout(LayoutName::notFound, {});
    m_popup.pushLayout(LayoutName::options, {});
    EXPECT_TRUE(screen<SEOptionsLayout>()->isNavigationBack());
    key(child<QCheckBox>("hidePasswordsButton"), Qt::Key_Escape);
    EXPECT_EQ(m_popup.peekLayout(), LayoutName::notFound);
    EXPECT_TRUE(m_popup.isVisible());
}
TEST_F(ExtensionListScreensTest, EveryScreenFitsThePopupAndNamesItsControls) {
    // Long title, star, one-time password and long website are combined so that the widest content
    // meets the narrowest room.
    AFAccount full = account(1, QStringLiteral("A rather long account title that will not fit"), QStringLiteral("ann"));
    full.setHasStar(true);
    full.setOneTimePassword(QStringLiteral("JBFHX9CSUMMI2IFV"));
    full.setWebsites(QStringList{QStringLiteral("https://very.long.host.name.example/with/a/long/path")});
    const QList<std::pair<QString, QVariantMap>> screens = {
        {LayoutName::selectAccount,
         {{QStringLiteral("accounts"), accountsParam({full, full, full, full, full})},
          {QStringLiteral("showSearchButton"), true}}},
        {LayoutName::searchAccount, {{QStringLiteral("accounts"), accountsParam({full})}}},
        {LayoutName::query, {{QStringLiteral("query"), QStringLiteral("A question long enough to wrap over lines ?")}}},
        {LayoutName::notFound, {}},
        {LayoutName::options, {}},
        {LayoutName::showAccount,
         {{QStringLiteral("account"), QVariant::fromValue(full)}, {QStringLiteral("hasSelectButton"), true}}},
    };
    // Taken once before the loop: a screen that needs more room would raise the minimum size hint
    // or make the popup grow, and either fails against this size.
    const QSize size = m_popup.size();
    for (const auto &[name, params] : screens) {
        m_popup.pushLayout(name, params);
        EXPECT_LE(m_popup.minimumSizeHint().width(), size.width()) << name.toStdString();
        EXPECT_LE(m_popup.minimumSizeHint().height(), size.height()) << name.toStdString();
        EXPECT_EQ(m_popup.size(), size) << name.toStdString();
        for (QWidget *widget : m_popup.currentLayout()->findChildren<QWidget *>()) {
            // Left out are widgets that take no focus, hidden ones, scroll bars and Qt's internal
            // children, whose object names start with qt_; the names and texts of those are not
            // the screens' to set.
            if (widget->focusPolicy() == Qt::NoFocus || widget->isHidden() || qobject_cast<QScrollBar *>(widget) ||
                widget->objectName().startsWith(QLatin1String("qt_")))
                continue;
            EXPECT_FALSE(widget->objectName().isEmpty())
                << name.toStdString() << " " << widget->metaObject()->className();
            // What a screen reader says: the visible text, a label's, or a description.
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
            EXPECT_TRUE(accessible && !accessible->text(QAccessible::Name).isEmpty())
                << name.toStdString() << " " << widget->metaObject()->className() << " "
                << widget->objectName().toStdString();
        }
    }
}
} // namespace
