/*
 * Tests the popup's card, account, password and form-choice screens and the card text helpers,
 * inside the test process, with a fake browser host and a fake autofill server. The client,
 * handler, model, settings and popup are singletons whose state outlives a test, so the fixture
 * sets them up afresh each time. Tests push a layout, or have the model read a page described by
 * the host's canned replies, and press widgets found by object name. The effects are then read
 * from the popup, the messages dispatched to the page and the requests the server got.
 */
#include "FakeExtensionHost.h"
#include "extension/ExtensionConstants.h"
#include "extension/InitalState.h"
#include "extension/PopupModelState.h"
#include "extension/SECardText.h"
#include "extension/SEClient.h"
#include "extension/SEClipboard.h"
#include "extension/SEData.h"
#include "extension/SEHandler.h"
#include "extension/SEPopupModel.h"
#include "extension/SESettingsModel.h"
#include "extension/ui/SEAddAccountLayout.h"
#include "extension/ui/SEChangePasswordLayout.h"
#include "extension/ui/SEGeneratePasswordLayout.h"
#include "extension/ui/SEPopupViewController.h"
#include "extension/ui/SESelectCardLayout.h"
#include "extension/ui/SEShowCardLayout.h"
#include "platform/Strings.h"
#include "support/FakeAutofillServer.h"
#include "support/TestEnvironment.h"
#include "tools/StrengthIndicatorModel.h"
#include "tools/ui/StrengthIndicator.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
using Json = AutofillJson::Json;

// Title, number and id vary, the rest is fixed. The month has no leading zero, so the screens have
// to turn 3 and 27 into 03/27, and the four-digit code shows that its mask does not follow its
// length.
AFCard card(const char *title, const char *number, qint32 id = 1) {
    AFCard c;
    c.setTitle2(QString::fromUtf8(title));
    c.setNumber(QString::fromLatin1(number));
    c.setName(QStringLiteral("J DOE"));
    c.setExpMonth(QStringLiteral("3"));
    c.setExpYear(QStringLiteral("27"));
    c.setCsc(QStringLiteral("1234"));
    c.setCardId(id);
    return c;
}

// A state that reads nothing when the page's address arrives.
class QuietState : public PopupModelState {
public:
    const char *name() const override { return "QuietState"; }
};

class ExtensionCardScreensTest : public testing::Test {
protected:
    void SetUp() override {
        SEClient::instance().setPort(m_server.port());
        // Each test starts without a token, whatever an earlier one left; those that need the
        // server to accept a request set its token themselves.
        SEClient::instance().setToken(std::nullopt);
        SEHandler::instance().setHost(&m_host);
        SEPopupModel::instance().setPopup(&m_popup);
        // One test turns hiding off, so it is turned on again here for the others.
        SESettingsModel::instance().setIsHidePasswords(true);
        // A fill carries the ids of the page's fields; f1 is what the tests look for in the
        // autofill message.
        m_host.m_replies[PageMessage::getAutofillIds] = Json({{"number", "f1"}});
        // The popup is one object for the whole run and may still hold the layouts of an earlier
        // test.
        m_popup.resetLayoutStack();
        m_popup.show();
        // The model learns the page's address, as after an unlock, in a state that reads nothing more.
        SEPopupModel &model = SEPopupModel::instance();
        model.setState(std::make_shared<QuietState>());
        model.tokenDidAcquire();
        // The page is read a quarter second after the token; the address may be left from a test before.
        spinEventLoop(400);
        ASSERT_EQ(model.url(), QStringLiteral("www.example.org"));
        // Forgets the forms an earlier test found; the page script stays silent until a test says.
        model.getDocument();
        ASSERT_TRUE(waitUntil([&] { return m_host.dispatchedNames().contains(PageMessage::getDocument); }));
        // The set-up's own messages are dropped, so a test can take an empty list to mean that it
        // sent the page nothing.
        m_host.m_dispatched.clear();
    }
    void TearDown() override {
        // Requests of the flows still under way end here, not in the next test.
        spinEventLoop(100);
        m_popup.close();
        SEPopupModel::instance().setPopup(nullptr);
        // The host is a member of the fixture and dies with it, while the handler lives on, so the
        // handler's pointer is cleared.
        SEHandler::instance().setHost(nullptr);
    }
    // Looks in the top layout alone. The card list and the card view both have a selectButton, so
    // after a push or a pop the same name gives another widget. A name that is not there gives
    // null.
    template <typename T> T *child(const char *name) const {
        return m_popup.currentLayout()->findChild<T *>(QString::fromLatin1(name));
    }
    QString label(const char *name) const { return child<QLabel>(name)->text(); }
    // The last verified request of the type, with its secrets in clear.
    Json lastReceived(const char *type) const {
        // Goes from the newest request back. The empty object for no match lets a waiting test ask
        // for "account" again and again until the request is there.
        for (qsizetype i = m_server.received().size() - 1; i >= 0; --i)
            if (m_server.received().at(i).type == QLatin1String(type) && m_server.received().at(i).verified)
                return m_server.received().at(i).clear;
        return Json::object();
    }
    // Gives the request as it came over the wire, verified or not, which is enough for fields that
    // are not secret, such as cardId and hasStar.
    Json lastReceivedRaw(const char *type) const {
        for (qsizetype i = m_server.received().size() - 1; i >= 0; --i)
            if (m_server.received().at(i).type == QLatin1String(type))
                return m_server.received().at(i).raw;
        return Json::object();
    }
    // Gives the first autofill message, or null while there is none, which is what the waits test
    // for. The pointer leads into the host's list and holds only until that list changes.
    const Json *autofillMessage() const {
        for (const FakeExtensionHost::Dispatched &d : m_host.m_dispatched)
            if (d.name == PageMessage::autofill)
                return &d.message;
        return nullptr;
    }

    FakeAutofillServer m_server;
    FakeExtensionHost m_host;
    SEPopupViewController &m_popup = SEPopupViewController::instance();
};

TEST(CardTextTest, BrandFollowsTheFirstMatchingPatternInOrder) {
    // Neighbouring ranges are set against each other: 2221 is Mastercard but 2200 and 2204 are
    // Mir, and 5500 is Mastercard but 5000, 5700 and 5800 are Maestro. A number that fits no
    // pattern and an empty one both get the empty logo.
    const struct {
        const char *number;
        const char *logo;
    } cases[] = {
        {"4111111111111111", "visa_logo.png"},
        {"2221000000000009", "mastercard_logo.png"},
        {"5500000000000004", "mastercard_logo.png"},
        {"2200123412341234", "mir_logo.png"},
        {"2204000000000000", "mir_logo.png"},
        {"340000000000009", "amex_logo.png"},
        {"370000000000002", "amex_logo.png"},
        {"6011000000000004", "discover_logo.png"},
        {"6221260000000000", "discover_logo.png"},
        {"5000000000000000", "maestro_logo.png"},
        {"5700000000000000", "maestro_logo.png"},
        {"5800000000000000", "maestro_logo.png"},
        {"6300000000000000", "maestro_logo.png"},
        {"30950000000000", "diners_logo.png"},
        {"36000000000000", "diners_logo.png"},
        {"3528000000000000", "jcb_logo.png"},
        {"3589000000000000", "jcb_logo.png"},
        {"9000000000000000", "empty_logo.png"},
        {"", "empty_logo.png"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SECardText::logoByNumber(QString::fromLatin1(c.number)), QString::fromLatin1(c.logo)) << c.number;
    EXPECT_FALSE(SECardText::stringMatchesRegex(QStringLiteral("4111"), QStringLiteral("(")))
        << "a broken pattern counts as no match";
    // Patterns are not anchored by the helper, so one meant for a number's first digits has to
    // bring its own anchor.
    EXPECT_TRUE(SECardText::stringMatchesRegex(QStringLiteral("x4"), QStringLiteral("4"))) << "anywhere in the text";
}

TEST(CardTextTest, RowNumberAndExpiryText) {
    EXPECT_EQ(SECardText::shortNumber(QStringLiteral("4111111111111234")), QStringLiteral("***1234"));
    // Four characters are the shortest number that gets the stars; three are left as they are.
    EXPECT_EQ(SECardText::shortNumber(QStringLiteral("1234")), QStringLiteral("***1234"));
    EXPECT_EQ(SECardText::shortNumber(QStringLiteral("123")), QStringLiteral("123"));
    AFCard c;
    EXPECT_EQ(SECardText::expireDate(c), QString());
    c.setExpMonth(QStringLiteral("3"));
    EXPECT_EQ(SECardText::expireDate(c), QString()) << "no year, no date";
    c.setExpYear(QStringLiteral("27"));
    // A one-digit month is padded to two and the year is taken as it stands: 3 with 27 gives
    // 03/27, and with 2027 it gives 03/2027.
    EXPECT_EQ(SECardText::expireDate(c), QStringLiteral("03/27"));
    c.setExpYear(QStringLiteral("2027"));
    EXPECT_EQ(SECardText::expireDate(c), QStringLiteral("03/2027"));
    c.setExpMonth(QStringLiteral("11"));
    EXPECT_EQ(SECardText::expireDate(c), QStringLiteral("11/2027"));
    c.setExpMonth(QString());
    EXPECT_EQ(SECardText::expireDate(c), QStringLiteral("0/2027")) << "an empty month gets the leading zero only";
    // Unset differs from empty: without a month there is no date at all, while the empty month
    // above still gives 0/2027.
    c.setExpMonth(std::nullopt);
    EXPECT_EQ(SECardText::expireDate(c), QString());
}

TEST_F(ExtensionCardScreensTest, SelectWithoutARowDoesNothingAndReturnFillsTheChosenCard) {
    // The two numbers differ, so the fill at the end tells which row was used.
    const QList<AFCard> cards = {card("Visa", "4111111111111234", 1), card("Amex", "371449635398431", 2)};
    m_popup.pushLayout(LayoutName::selectCard, {{QStringLiteral("cards"), QVariant::fromValue(cards)}});
    auto *screen = qobject_cast<SESelectCardLayout *>(m_popup.currentLayout());
    ASSERT_TRUE(screen);
    auto *table = child<QListView>("tableView");
    EXPECT_EQ(table->model()->rowCount(), 2);
    EXPECT_FALSE(table->selectionModel()->hasSelection()) << "no row is chosen for the user";
    child<QPushButton>("selectButton")->click();
    child<QPushButton>("showButton")->click();
    // Lets anything the two clicks may have queued run before the check that nothing was sent.
    spinEventLoop(20);
    EXPECT_TRUE(m_host.m_dispatched.isEmpty());
    EXPECT_EQ(m_popup.peekLayout(), LayoutName::selectCard);
    EXPECT_EQ(table->model()->index(0, 0).data(Qt::DisplayRole).toString(), QStringLiteral("Visa"));

    // Keyboard: Home picks the first row, Down the second, Return fills it.
    QTest::keyClick(table, Qt::Key_Home);
    ASSERT_EQ(table->currentIndex().row(), 0);
    QTest::keyClick(table, Qt::Key_Down);
    ASSERT_EQ(table->currentIndex().row(), 1);
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_FALSE(m_popup.isVisible()) << "filling closes the popup at once";
    // The message may come after the popup has closed, because it also carries the field ids that
    // the page script reports.
    ASSERT_TRUE(waitUntil([&] { return autofillMessage() != nullptr; }));
    EXPECT_EQ((*autofillMessage())["card"]["number"], "371449635398431");
    EXPECT_EQ((*autofillMessage())["autofillIds"]["number"], "f1");
}

TEST_F(ExtensionCardScreensTest, CardViewMasksTheCodeCopiesTheRealOneAndSelectFillsThroughTheList) {
    const QList<AFCard> cards = {card("Visa", "4111111111111234", 7)};
    m_popup.pushLayout(LayoutName::selectCard, {{QStringLiteral("cards"), QVariant::fromValue(cards)}});
    auto *table = child<QListView>("tableView");
    // Making the row current also selects it, which the Show button needs: without a selection it
    // does nothing.
    table->setCurrentIndex(table->model()->index(0, 0));
    child<QPushButton>("showButton")->click();
    auto *view = qobject_cast<SEShowCardLayout *>(m_popup.currentLayout());
    ASSERT_TRUE(view);
    EXPECT_TRUE(m_popup.canGoBack());
    EXPECT_EQ(label("layoutTitleField"), QStringLiteral("Visa"));
    EXPECT_EQ(label("cardNumberField"), QStringLiteral("4111111111111234"));
    EXPECT_EQ(label("nameOnCardField"), QStringLiteral("J DOE"));
    EXPECT_EQ(label("expiresField"), QStringLiteral("03/27"));
    EXPECT_EQ(label("cscField"), QString(3, QChar(0x25CF))) << "three dots whatever the code's length";
    EXPECT_FALSE(view->isShowCsc());

    // The copy button takes the card's value and not the label's: the label still shows dots when
    // 1234 reaches the clipboard.
    child<QToolButton>("copyCscButton")->click();
    EXPECT_EQ(SEClipboard::lastText(), QStringLiteral("1234"));
    EXPECT_EQ(view->toast()->text(), Strings::localized(QStringLiteral("text_copied_message")));
    child<QToolButton>("copyExpiresButton")->click();
    // The expiry is copied in its displayed form, not as the stored 3 and 27.
    EXPECT_EQ(SEClipboard::lastText(), QStringLiteral("03/27"));
    child<QToolButton>("showCscButton")->click();
    EXPECT_EQ(label("cscField"), QStringLiteral("1234"));
    child<QToolButton>("showCscButton")->click();
    EXPECT_EQ(label("cscField"), QString(3, QChar(0x25CF)));

    child<QPushButton>("selectButton")->click();
    EXPECT_FALSE(m_popup.isVisible()) << "Select pops to the list, which fills and closes";
    ASSERT_TRUE(waitUntil([&] { return autofillMessage() != nullptr; }));
    // The id is the one given to the list's card, so the choice made in the card view went back to
    // the list and from there to the page.
    EXPECT_EQ((*autofillMessage())["card"]["cardId"], 7);
}

TEST_F(ExtensionCardScreensTest, StarFlipsAtOnceTellsTheApplicationAndShowsInTheListAfterBack) {
    // An authorised client: the application accepts the change, so no error screen follows it.
    SEClient::instance().setToken(m_server.m_token);
    SESettingsModel::instance().setIsHidePasswords(false);
    AFCard starred = card("Visa", "4111111111111234", 9);
    starred.setDatabaseName(QStringLiteral("Work"));
    m_popup.pushLayout(LayoutName::selectCard,
                       {{QStringLiteral("cards"), QVariant::fromValue(QList<AFCard>{starred})}});
    // Both layouts are pushed by hand, the card over its list, so that Back has a list to return
    // to.
    m_popup.pushLayout(LayoutName::showCard, {{QStringLiteral("card"), QVariant::fromValue(starred)}});
    EXPECT_EQ(label("cscField"), QStringLiteral("1234")) << "shown in clear while passwords are not hidden";
    auto *star = child<QToolButton>("starButton");
    star->click();
    // No events run between the click and this check, so the star cannot be waiting for the
    // server's answer.
    EXPECT_TRUE(star->isChecked());
    ASSERT_TRUE(waitUntil([&] { return m_server.receivedTypes().contains(QStringLiteral("set_has_star")); }));
    EXPECT_EQ(lastReceivedRaw("set_has_star")["account"]["cardId"], 9);
    EXPECT_EQ(lastReceivedRaw("set_has_star")["account"]["hasStar"], true);
    EXPECT_EQ(lastReceived("set_has_star")["token"], m_server.m_token.toStdString());
    // The answer arrives before the user goes back.
    spinEventLoop(200);
    // Still on the card: an error screen would have taken its place on top.
    ASSERT_EQ(m_popup.peekLayout(), LayoutName::showCard);

    // Escape is Back: the list below shows the star without another request.
    QTest::keyClick(m_popup.currentLayout(), Qt::Key_Escape);
    ASSERT_EQ(m_popup.peekLayout(), LayoutName::selectCard);
    auto *screen = qobject_cast<SESelectCardLayout *>(m_popup.currentLayout());
    // The list was given its cards before the star changed, so going back has to bring the change
    // into it.
    EXPECT_TRUE(screen->cards().first().hasStar());
    EXPECT_TRUE(m_popup.isVisible());
}

TEST_F(ExtensionCardScreensTest, ActionChoiceLeadsToTheFormChoiceWhoseBackReturnsAndWhoseChoiceNarrowsTheSearch) {
    SEClient::instance().setToken(m_server.m_token);
    SEPopupModel &model = SEPopupModel::instance();
    m_host.m_replies[PageMessage::getDocument] = Json({{"mDocument", "doc"}});
    // Account forms together with a card form make the popup ask first what to fill. The same
    // reply without cardForm, further down, leads straight to the form choice.
    m_host.m_replies[PageMessage::findForms] =
        Json({{"loginForm", true}, {"registrationForm", true}, {"cardForm", true}});
    // The set-up left the model in the quiet state, which reads nothing; the initial state is the
    // one that goes on from the document to its forms.
    model.setState(std::make_shared<InitalState>());
    model.getDocument();
    ASSERT_TRUE(waitUntil([&] { return m_popup.peekLayout() == LayoutName::selectAction; }));
    EXPECT_TRUE(child<QToolButton>("closeButton")) << "the action choice has a close button only";
    EXPECT_TRUE(child<QPushButton>("autofillAccountButton")
                    ->text()
                    .endsWith(Strings::localized(QStringLiteral("autofill_account_button"))));

    child<QPushButton>("autofillAccountButton")->click();
    ASSERT_EQ(m_popup.peekLayout(), LayoutName::selectForm);
    EXPECT_TRUE(m_popup.canGoBack());
    QTest::keyClick(m_popup.currentLayout(), Qt::Key_Escape);
    ASSERT_EQ(m_popup.peekLayout(), LayoutName::selectAction) << "Back returns to the action choice";
    child<QPushButton>("autofillAccountButton")->click();
    child<QPushButton>("autofillRegistrationButton")->click();
    // Choosing one form sets the other two flags to false. The card form takes no part in this
    // search, although the page has one.
    EXPECT_EQ(model.searchFor(),
              Json({{"loginForm", false}, {"registrationForm", true}, {"changePasswordForm", false}}));
    EXPECT_STREQ(model.state()->name(), "AutofillAccountState");

    // Without a card form the form choice comes first, and its button closes the popup.
    m_host.m_replies[PageMessage::findForms] = Json({{"loginForm", true}, {"registrationForm", true}});
    // With the stack emptied, the form choice becomes the bottom layout, so there is nothing to go
    // back to.
    m_popup.resetLayoutStack();
    model.setState(std::make_shared<InitalState>());
    model.getDocument();
    ASSERT_TRUE(waitUntil([&] { return m_popup.peekLayout() == LayoutName::selectForm; }));
    EXPECT_FALSE(m_popup.canGoBack());
    child<QPushButton>("autofillLoginButton")->click();
    EXPECT_EQ(model.searchFor(),
              Json({{"loginForm", true}, {"registrationForm", false}, {"changePasswordForm", false}}));
    m_popup.resetLayoutStack();
    m_popup.pushLayout(LayoutName::selectForm, {});
    // With no layout below, this button closes the popup, whereas Back in the first half of the
    // test led to the action choice.
    child<QToolButton>("navigationButton")->click();
    EXPECT_FALSE(m_popup.isVisible());
}

TEST_F(ExtensionCardScreensTest, AddAccountStartsFromThePageTakesARecentLoginAndSendsTheAccount) {
    SEClient::instance().setToken(m_server.m_token);
    // An account of another website: its login is offered in the menu, but its password must not
    // be taken over with it.
    m_server.m_accounts.append(
        {QStringLiteral("other.example"), {QStringLiteral("carol"), QStringLiteral("x"), {}, {}}});
    m_host.m_replies[PageMessage::findInputs] = Json({{"login", "bob"}, {"password", "pw1"}});
    // Puts a layout below the account screen, so that it is not the bottom of the stack.
    m_popup.pushLayout(LayoutName::error, {});
    m_popup.pushLayout(LayoutName::addAccount, {});
    auto *screen = qobject_cast<SEAddAccountLayout *>(m_popup.currentLayout());
    ASSERT_TRUE(screen);
    EXPECT_EQ(child<QLineEdit>("titleField")->text(), QStringLiteral("Example"));
    auto *add = child<QPushButton>("addButton");
    ASSERT_TRUE(waitUntil([&] { return add->isEnabled(); })) << "the page's login and password enable Add at once";
    EXPECT_EQ(child<QLineEdit>("loginField")->text(), QStringLiteral("bob"));

    QTest::keyClick(child<QLineEdit>("loginField"), Qt::Key_End);
    // The field is emptied by keys, so the change goes through the same editing path as a user's.
    QTest::keyClick(child<QLineEdit>("loginField"), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(child<QLineEdit>("loginField"), Qt::Key_Delete);
    EXPECT_FALSE(add->isEnabled()) << "no login, no Add";

    child<QLineEdit>("titleField")->setText(QStringLiteral("My title"));
    child<QToolButton>("insertLoginButton")->click();
    // The menu is not there right after the click, as its logins have to come from the server
    // first.
    ASSERT_TRUE(waitUntil([&] { return screen->insertLoginMenu() != nullptr; }, 3000));
    ASSERT_EQ(screen->insertLoginMenu()->actions().size(), 1);
    screen->insertLoginMenu()->actions().first()->trigger();
    EXPECT_EQ(screen->login(), QStringLiteral("carol"));
    EXPECT_EQ(child<QLineEdit>("titleField")->text(), QStringLiteral("My title")) << "the title is untouched";
    EXPECT_TRUE(add->isEnabled());

    child<QToolButton>("starButton")->click();
    add->click();
    ASSERT_TRUE(waitUntil([&] { return lastReceived("add_card").contains("account"); }));
    Json sent = lastReceived("add_card");
    // The parts come from different places: carol from the menu, pw1 from the page and the title
    // from the user's typing.
    EXPECT_EQ(sent["account"]["login"], "carol");
    EXPECT_EQ(sent["account"]["password"], "pw1");
    EXPECT_EQ(sent["account"]["title2"], "My title");
    EXPECT_EQ(sent["account"]["hasStar"], true);
    EXPECT_EQ(sent["url"], "www.example.org");
    // Once the application has it, the account is shown, not filled: the page has no form.
    ASSERT_TRUE(waitUntil([] {
        return SEData::instance().currentAccount() &&
               SEData::instance().currentAccount()->login() == QStringLiteral("carol");
    }));
    // The set-up made the model forget its forms and this test gives no findForms reply, so there
    // is nothing to fill.
    EXPECT_FALSE(m_host.dispatchedNames().contains(PageMessage::autofill));

    // A second push in the run shows what the first left.
    m_popup.pushLayout(LayoutName::addAccount, {});
    EXPECT_EQ(child<QLineEdit>("titleField")->text(), QStringLiteral("My title"));
    // The pointer from the first push still serves here: the popup keeps the layout object and
    // shows it again with its old contents.
    EXPECT_TRUE(screen->hasStar());
}

TEST_F(ExtensionCardScreensTest, GeneratorCancelKeepsThePasswordAndOkReplacesIt) {
    m_popup.pushLayout(LayoutName::error, {});
    m_popup.pushLayout(LayoutName::addAccount, {});
    auto *screen = qobject_cast<SEAddAccountLayout *>(m_popup.currentLayout());
    // Set explicitly, because the layout keeps what an earlier push left in it.
    screen->setPassword(QStringLiteral("before"));
    child<QToolButton>("generatePasswordButton")->click();
    ASSERT_EQ(m_popup.peekLayout(), LayoutName::generatePassword);
    auto *generator = qobject_cast<SEGeneratePasswordLayout *>(m_popup.currentLayout());
    EXPECT_EQ(child<QPushButton>("okButton")->text(), Strings::localized(QStringLiteral("ok_button")));
    // Escape goes back without handing over a password, so the account screen has nothing to take
    // in.
    QTest::keyClick(m_popup.currentLayout(), Qt::Key_Escape);
    ASSERT_EQ(m_popup.currentLayout(), screen);
    EXPECT_EQ(screen->password(), QStringLiteral("before"));

    child<QToolButton>("generatePasswordButton")->click();
    // The generator's pointer from the first visit is used again, as its layout is kept. The
    // password is read before OK, which closes the generator.
    const QString generated = generator->generator()->password();
    ASSERT_FALSE(generated.isEmpty());
    child<QPushButton>("okButton")->click();
    ASSERT_EQ(m_popup.currentLayout(), screen);
    EXPECT_EQ(screen->password(), generated);
    EXPECT_EQ(child<QLineEdit>("passwordField")->text(), generated);
    // An accepted password has to reach the screen's value, the field and the strength indicator;
    // one left out would show or rate an old password.
    EXPECT_EQ(child<StrengthIndicator>("strengthIndicator")->model()->password(), generated);
}

TEST_F(ExtensionCardScreensTest, GeneratorFromTheOptionsCopiesItsPasswordUnderTheCopyButton) {
    m_popup.pushLayout(LayoutName::error, {});
    // With isCopyPassword no screen below waits for the password, so the button reads Copy and the
    // result goes to the clipboard.
    m_popup.pushLayout(LayoutName::generatePassword, {{QStringLiteral("isCopyPassword"), true}});
    auto *generator = qobject_cast<SEGeneratePasswordLayout *>(m_popup.currentLayout());
    ASSERT_TRUE(generator);
    EXPECT_EQ(child<QPushButton>("okButton")->text(), Strings::localized(QStringLiteral("copy_button")));
    // The options view replaces the generator and gives way to it again.
    child<QPushButton>("optionsButton")->click();
    EXPECT_NE(generator->currentChild(), generator->generator());
    // This Escape leaves just the options view; the generator layout itself stays on the popup,
    // and Return then acts on it.
    QTest::keyClick(m_popup.currentLayout(), Qt::Key_Escape);
    EXPECT_EQ(generator->currentChild(), generator->generator());
    const QString generated = generator->generator()->password();
    QTest::keyClick(m_popup.currentLayout(), Qt::Key_Return);
    EXPECT_EQ(SEClipboard::lastText(), generated);
    EXPECT_EQ(m_popup.peekLayout(), LayoutName::error);
}

TEST_F(ExtensionCardScreensTest, ChangePasswordFillsTheNewPasswordEitherWayAndSavesItOnlyOnYes) {
    SEClient::instance().setToken(m_server.m_token);
    // The account's address equals the page's, so its stored password becomes the current one on
    // the screen.
    m_server.m_accounts.append({QStringLiteral("www.example.org"),
                                {QStringLiteral("bob"), QStringLiteral("old-pw"), QStringLiteral("Bob"), {}}});
    m_host.m_replies[PageMessage::getDocument] = Json({{"mDocument", "doc"}});
    // With both forms on the page the change form wins: the popup goes straight to the change
    // screen and does not ask which form to use.
    m_host.m_replies[PageMessage::findForms] = Json({{"changePasswordForm", true}, {"loginForm", true}});
    m_host.m_replies[PageMessage::findInputs] = Json({{"newPassword", "n3w"}});
    SEPopupModel &model = SEPopupModel::instance();
    model.setState(std::make_shared<InitalState>());
    model.getDocument();
    ASSERT_TRUE(waitUntil([&] { return m_popup.peekLayout() == LayoutName::changePassword; }));
    auto *screen = qobject_cast<SEChangePasswordLayout *>(m_popup.currentLayout());
    EXPECT_EQ(label("websiteField"), QStringLiteral("www.example.org"));
    EXPECT_EQ(label("currentPasswordField"), QString(6, QChar(0x25CF)));
    // Copying uses the stored password although the label still shows dots at this point.
    child<QToolButton>("copyCurrentPasswordButton")->click();
    EXPECT_EQ(SEClipboard::lastText(), QStringLiteral("old-pw"));
    child<QToolButton>("showCurrentPasswordButton")->click();
    EXPECT_EQ(label("currentPasswordField"), QStringLiteral("old-pw"));
    // The new password comes from the page's findInputs reply, which may arrive after the screen
    // is already up.
    ASSERT_TRUE(waitUntil([&] { return screen->theNewPassword() == QStringLiteral("n3w"); }));
    EXPECT_TRUE(child<QPushButton>("changeButton")->isEnabled());

    // No: the application hears nothing, the page still gets the old and the new password.
    screen->changeButtonDidClick();
    // The answer is handed straight to the screen, as if the query layout had closed with No.
    screen->layoutDidPopFromQueryWithResult(false);
    ASSERT_TRUE(waitUntil([&] { return autofillMessage() != nullptr; }));
    // The fill keeps the two passwords apart, unlike the request to the server below, where the
    // new one takes the place of the old.
    EXPECT_EQ((*autofillMessage())["account"]["password"], "old-pw");
    EXPECT_EQ((*autofillMessage())["account"]["newPassword"], "n3w");
    // Leaves time for a request that must not come, so that the check below means something.
    spinEventLoop(50);
    EXPECT_FALSE(m_server.receivedTypes().contains(QStringLiteral("change_password")));

    // Yes: "change_password" carries the new password as the password.
    screen->layoutDidPopFromQueryWithResult(true);
    ASSERT_TRUE(waitUntil([&] { return lastReceived("change_password").contains("account"); }));
    Json sent = lastReceived("change_password");
    EXPECT_EQ(sent["account"]["password"], "n3w");
    EXPECT_FALSE(sent["account"].contains("theNewPassword"));
    EXPECT_EQ(sent["account"]["login"], "bob");

    // An emptied new password cannot be sent: it would wipe the stored one.
    screen->setTheNewPassword(QString());
    // Searched on the screen itself and not through child(), because saving may have put another
    // layout on top by now.
    EXPECT_FALSE(screen->findChild<QPushButton *>(QStringLiteral("changeButton"))->isEnabled());
}
} // namespace
