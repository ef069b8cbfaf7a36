/*
 * Tests the card list without its widgets: searching, selecting, recent cards, stars and the text
 * line of a cell, then the warning about expiring cards and the switching of databases. The pane
 * tests drive a CardListPaneModel and read the outcome from the shared m_cards and m_labels
 * models. Search text is applied either at once or after a pause, which the tests end by calling
 * the timer's method themselves. Database loading is asynchronous, so those tests finish the
 * outstanding tasks before they look at the result.
 */
#include "CardsFixture.h"

#include "foundation/MiscUtils.h"
#include "mainwindow/CardListCellModel.h"
#include "mainwindow/CardListItemModel.h"
#include "mainwindow/CardListPaneModel.h"
#include "mainwindow/DatabaseSwitcher.h"
#include "mainwindow/ExtraPasswordUtils.h"
#include "platform/Strings.h"
#include "storage/BuiltInLabel.h"
#include "storage/DatabaseConfig.h"
#include "storage/ExpiringCardsModel.h"
#include "storage/MLabel.h"
#include "storage/RecentModel.h"
#include "storage/StorageConstants.h"
#include "storage/XCardList.h"

#include <QAbstractItemModelTester>
#include <QDateTime>

namespace {

// Starts with four cards, listed as Alpha mail, Bank, Car and Starred mail. The tests rely on this
// order when they select by index, with Bank at index 1. Two titles contain "mail", and only one
// of those cards is starred, so a search and a label filter can be told apart.
class CardListPaneTest : public CardsTest {
protected:
    void SetUp() override {
        CardsTest::SetUp();
        for (const char *title : {"Alpha mail", "Bank", "Car"})
            put(QString::fromLatin1(title));
        m_starred = put(QStringLiteral("Starred mail"), [](XCardBuilder &b) { b.setHasStar(true); });
        makeViewModels();
        m_pane = std::make_unique<CardListPaneModel>(m_cards);
    }

    // Runs the pending search, as the timer would after the pause.
    void pause() {
        // A failed ASSERT leaves only this helper, not the calling test, but the timer's method is
        // then not run.
        ASSERT_TRUE(m_pane->isSearchPending());
        m_pane->searchTimerDidFire();
    }

    qint32 m_starred = 0;
    std::unique_ptr<CardListPaneModel> m_pane;
};

// With global search on, typing the first character leaves the favourites for all cards. It is
// applied without a pause, whereas the characters after it are held back.
TEST_F(CardListPaneTest, FirstCharacterOfAGlobalSearchSwitchesToAllCardsAndFiltersAtOnce) {
    SettingsModel::instance().setIsGlobalSearch(true);
    m_labels->setCurrentLabelId(LabelId::favorites);
    ASSERT_EQ(titles(), QStringList{QStringLiteral("Starred mail")});

    m_pane->searchTextDidChange(QStringLiteral("m"));
    EXPECT_FALSE(m_pane->isSearchPending());
    EXPECT_EQ(m_labels->currentLabelId(), LabelId::allCards);
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Alpha mail"), QStringLiteral("Starred mail")}));

    // Later characters wait for the pause.
    m_pane->searchTextDidChange(QStringLiteral("ma"));
    m_pane->searchTextDidChange(QStringLiteral("mai"));
    // The query is still the first character. Of the two texts typed since then, only the latest
    // is applied when the pause ends.
    EXPECT_EQ(m_cards->searchQuery(), QStringLiteral("m"));
    pause();
    EXPECT_EQ(m_cards->searchQuery(), QStringLiteral("mai"));

    // An emptied field ends the search with an empty query, after the pause too.
    m_pane->searchTextDidChange(QString());
    pause();
    EXPECT_TRUE(m_cards->searchQuery().isEmpty());
    // Empty and null differ: an emptied field leaves an empty query, while a null query means that
    // there is no search, as after a label change or a cancel.
    EXPECT_FALSE(m_cards->searchQuery().isNull());
    EXPECT_EQ(m_cards->cards().count(), 4);
}

TEST_F(CardListPaneTest, FirstCharacterKeepsTheLabelsThatSearchThemselvesOrWhenSearchIsLocal) {
    SettingsModel::instance().setIsGlobalSearch(true);
    for (qint32 label : {LabelId::allCards, LabelId::templates, LabelId::archived, LabelId::trash}) {
        // Ends the search of the previous round, so that "x" counts as a first character again for
        // each label.
        m_pane->cancelSearch();
        m_labels->setCurrentLabelId(label);
        m_pane->searchTextDidChange(QStringLiteral("x"));
        EXPECT_EQ(m_labels->currentLabelId(), label);
    }
    m_pane->cancelSearch();
    SettingsModel::instance().setIsGlobalSearch(false);
    m_labels->setCurrentLabelId(LabelId::favorites);
    m_pane->searchTextDidChange(QStringLiteral("b"));
    EXPECT_EQ(m_labels->currentLabelId(), LabelId::favorites);
    // Bank would match "b" but is not a favourite, so a count of 0 shows that the search stayed
    // within the label.
    EXPECT_EQ(m_cards->cards().count(), 0);
    EXPECT_EQ(m_pane->emptyText(), Strings::localized(QStringLiteral("search_empty_text")));
}

TEST_F(CardListPaneTest, AnotherLabelEndsAGlobalSearchButNotALocalOne) {
    QStringList fieldTexts;
    QObject::connect(m_pane.get(), &CardListPaneModel::searchFieldTextChanged,
                     [&](const QString &text) { fieldTexts << text; });
    SettingsModel::instance().setIsGlobalSearch(true);
    // The whole word arrives as the first change of the field, so it is applied at once, just as a
    // single character would be.
    m_pane->searchTextDidChange(QStringLiteral("mail"));
    m_labels->setCurrentLabelId(LabelId::favorites);
    EXPECT_TRUE(m_cards->searchQuery().isNull());
    // Exactly one change was signalled, and it emptied the field to match the ended search.
    EXPECT_EQ(fieldTexts, QStringList{QString()});

    SettingsModel::instance().setIsGlobalSearch(false);
    m_labels->setCurrentLabelId(LabelId::allCards);
    m_pane->searchTextDidChange(QStringLiteral("mail"));
    m_labels->setCurrentLabelId(LabelId::favorites);
    // The local search survives the change and is applied to the new label: of the two titles with
    // "mail", only the starred one remains.
    EXPECT_EQ(m_cards->searchQuery(), QStringLiteral("mail"));
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Starred mail")});
}

// The second argument of selectionDidChange tells whether the mouse made the selection. Without it
// the current card changes but is not recorded.
TEST_F(CardListPaneTest, OnlyMouseSelectionOfALiveCardRecordsARecentCard) {
    RecentModel &recents = RecentModel::instance();
    const auto isRecent = [&](qint32 id) { return recents.isRecentCardId(id, Storage::RecentType::cards); };
    const qint32 bank = m_cards->cards().cardAtIndex(1)->itemId();
    m_pane->selectionDidChange({1}, false);
    EXPECT_EQ(m_cards->currentCardId(), bank);
    EXPECT_FALSE(isRecent(bank));
    m_pane->selectionDidChange({2}, true);
    EXPECT_TRUE(isRecent(m_cards->currentCardId()));

    const qint32 archived = put(QStringLiteral("Old"), [](XCardBuilder &b) { b.setIsArchived(true); });
    const qint32 deleted = put(QStringLiteral("Gone"), [](XCardBuilder &b) { b.setIsDeleted(true); });
    // addRecentCard is called directly here, so the checks for archived and deleted cards are
    // tested apart from any selection.
    m_pane->addRecentCard(card(archived));
    m_pane->addRecentCard(card(deleted));
    EXPECT_FALSE(isRecent(archived));
    EXPECT_FALSE(isRecent(deleted));

    // While the recent label is shown, even a live card is not recorded. Bank was not recent
    // before, so the check below can tell.
    m_labels->setCurrentLabelId(LabelId::recent);
    m_pane->addRecentCard(card(bank));
    EXPECT_FALSE(isRecent(bank));
}

TEST_F(CardListPaneTest, StarSelectsItsCardAloneThenFlipsIt) {
    const qint32 bank = m_cards->cards().cardAtIndex(1)->itemId();
    // Selects the two neighbours of Bank, so the star's card lies outside the selection and must
    // replace it.
    m_pane->selectionDidChange({0, 2}, false);
    m_pane->toggleStarOfCard(bank);
    EXPECT_EQ(m_cards->selectedCardIds(), QSet<qint32>{bank});
    EXPECT_TRUE(card(bank)->hasStar());
    // This card began with a star, so the same call must take it away: the star is flipped, not
    // set.
    m_pane->toggleStarOfCard(m_starred);
    EXPECT_FALSE(card(m_starred)->hasStar());
}

TEST_F(CardListPaneTest, EmptyListShowsTheLabelsOwnTextWithoutASearch) {
    m_labels->setCurrentLabelId(LabelId::trash);
    const MLabelPtr trash = m_labels->currentLabel();
    // The label's text is optional, so its presence is asserted before it is dereferenced.
    ASSERT_TRUE(trash->emptyText());
    EXPECT_EQ(m_pane->emptyText(), *trash->emptyText());
}

TEST_F(CardListPaneTest, ItemModelFollowsTheList) {
    CardListItemModel items(m_cards);
    // The tester listens to the model's signals and aborts on a broken sequence. It has to exist
    // before the search, because the change of rows is what it checks.
    QAbstractItemModelTester tester(&items, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(items.rowCount(), 4);
    m_pane->searchTextDidChange(QStringLiteral("bank"));
    EXPECT_EQ(items.rowCount(), 1);
    EXPECT_EQ(items.data(items.index(0)).toString(), QStringLiteral("Bank"));
}

class CardListCellTest : public CardsTest {};

TEST_F(CardListCellTest, SubtitleIsTheSortedLabelsOrTheLogin) {
    const qint32 beta = addLabel(QStringLiteral("Beta"));
    const qint32 alpha = addLabel(QStringLiteral("alpha"));
    const qint32 gamma = addLabel(QStringLiteral("gamma"));
    const qint32 id = put(QStringLiteral("Mail"), [&](XCardBuilder &b) {
        // The labels are given in reverse order and in mixed case. The expected "alpha, Beta,
        // gamma" needs a comparison that ignores case, since by character code "Beta" would come
        // first.
        b.setLabelIds({gamma, beta, alpha});
        b.addFieldWithName(QStringLiteral("User"), QStringLiteral("me"), QStringLiteral("login"),
                           QStringLiteral("username"));
    });
    EXPECT_EQ(CardListCellModel::lineForCard(m_model.get(), *card(id), QString()).text,
              QStringLiteral("alpha, Beta, gamma"));
    // With the value 1 the line shows the login instead of the labels.
    SettingsModel::instance().setCardsSubtitle(1);
    EXPECT_EQ(CardListCellModel::lineForCard(m_model.get(), *card(id), QString()).text, QStringLiteral("me"));
    EXPECT_TRUE(CardListCellModel::cardLabels(m_model.get(), *card(put(QStringLiteral("Bare")))).isEmpty());
}

// Each case is a card without a login field, and the expected text is what takes its place. An
// address ahead of a number wins, a website is used when neither is there, and a plain text field
// is never taken, which leaves an empty string.
TEST_F(CardListCellTest, LoginFallsBackToTheFirstAddressOrNumberThenTheWebsite) {
    const QString number = QStringLiteral("4111111111111111");
    struct Case {
        const char *name;
        std::function<void(XCardBuilder &)> fields;
        QString login;
    };
    const QList<Case> cases = {
        {"number",
         [&](XCardBuilder &b) {
             b.addFieldWithName(QStringLiteral("No"), number, QStringLiteral("number"), QString());
         },
         MiscUtils::formatCreditCardNumber(number)},
        {"email before number",
         [&](XCardBuilder &b) {
             b.addFieldWithName(QStringLiteral("Mail"), QStringLiteral("a@b.example"), QStringLiteral("email"),
                                QString());
             b.addFieldWithName(QStringLiteral("No"), number, QStringLiteral("number"), QString());
         },
         QStringLiteral("a@b.example")},
        {"website",
         [](XCardBuilder &b) {
             b.addFieldWithName(QStringLiteral("Site"), QStringLiteral("https://shop.example"),
                                QStringLiteral("website"), QStringLiteral("url"));
         },
         QStringLiteral("https://shop.example")},
        {"nothing",
         [](XCardBuilder &b) {
             b.addFieldWithName(QStringLiteral("Note"), QStringLiteral("x"), QStringLiteral("text"), QString());
         },
         QString()},
    };
    for (const Case &c : cases) {
        const qint32 id = put(QStringLiteral("Card"), c.fields);
        EXPECT_EQ(CardListCellModel::cardLogin(*card(id)), c.login) << c.name;
    }
    // The expected value of the first case comes from the formatter itself, so this checks
    // separately that it really splits the digits into groups of four.
    EXPECT_TRUE(MiscUtils::formatCreditCardNumber(number).contains(QStringLiteral("4111 1111")));
}

TEST_F(CardListCellTest, SearchPreviewFallsBackToLabelsOnlyWhenSearchingByLabels) {
    const qint32 work = addLabel(QStringLiteral("Work"));
    // The title "Desk" does not contain "work", so a preview for that query can come only from the
    // label.
    const qint32 id = put(QStringLiteral("Desk"), [&](XCardBuilder &b) { b.setLabelIds({work}); });
    SettingsModel::instance().setIsSearchByLabels(true);
    CardListCellModel::Line line = CardListCellModel::lineForCard(m_model.get(), *card(id), QStringLiteral("work"));
    EXPECT_TRUE(line.isPreview);
    EXPECT_EQ(line.text, QStringLiteral("Work"));
    SettingsModel::instance().setIsSearchByLabels(false);
    EXPECT_TRUE(CardListCellModel::lineForCard(m_model.get(), *card(id), QStringLiteral("work")).text.isEmpty());
}

class ExpiringCardsQuestionTest : public CardsTest {};

TEST_F(ExpiringCardsQuestionTest, WarnsOnceForEachSetAndNeverWhenSwitchedOff) {
    // Ten days after the fixture's start time, as a date string for the expiry field.
    const QString soon = QDateTime::fromMSecsSinceEpoch(startMs).addDays(10).toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_FALSE(ExpiringCardsModel::shouldWarnExpiringCards()); // none expiring
    const qint32 id = put(QStringLiteral("Visa"), [&](XCardBuilder &b) {
        b.addFieldWithName(QStringLiteral("Expiry"), soon, QStringLiteral("expiry"), QString());
    });
    ASSERT_TRUE(card(id)->isExpiring());
    // Asking has a side effect: a true answer stores the hash of the current expiring cards, and
    // the second call finds the same hash and stays silent.
    EXPECT_TRUE(ExpiringCardsModel::shouldWarnExpiringCards());
    EXPECT_FALSE(ExpiringCardsModel::shouldWarnExpiringCards());
    EXPECT_EQ(m_database->config()->stringValueForKey(Storage::ConfigKey::expiringCardsHash),
              XCardList(*m_model, BuiltInLabel(*m_model, LabelId::expiring)).MD5Hash());

    // A second card changes the set and with it the hash, so a new warning is due.
    put(QStringLiteral("Amex"), [&](XCardBuilder &b) {
        b.addFieldWithName(QStringLiteral("Expiry"), soon, QStringLiteral("expiry"), QString());
    });
    // The call made while warnings are off returns false and must not store the new hash,
    // otherwise the last check would find nothing to warn about.
    SettingsModel::instance().setWarnExpiringCards(0);
    EXPECT_FALSE(ExpiringCardsModel::shouldWarnExpiringCards());
    SettingsModel::instance().setWarnExpiringCards(30);
    EXPECT_TRUE(ExpiringCardsModel::shouldWarnExpiringCards());
}

} // namespace

namespace {

class DatabaseSwitcherTest : public CardsTest {};

TEST_F(DatabaseSwitcherTest, LoadedDatabasesSwitchAtOnceOthersOnlyWithTheirPassword) {
    // Creation is only started here; the database counts as loaded once the tasks have finished.
    ASSERT_TRUE(manager().createExtraDatabaseWithName(QStringLiteral("Work"), QStringLiteral("work pass")));
    finishAllTasks();
    ASSERT_TRUE(DatabaseSwitcher::isLoaded(QStringLiteral("Work")));
    EXPECT_TRUE(DatabaseSwitcher::selectLoadedDatabase(QStringLiteral("Work")));
    EXPECT_FALSE(DatabaseSwitcher::selectLoadedDatabase(QStringLiteral("Work"))); // already current
    // Returns to the main database, so that the failed load below can be seen to leave the current
    // database alone.
    EXPECT_TRUE(DatabaseSwitcher::selectLoadedDatabase(QString()));

    manager().databaseModelByName(QStringLiteral("Work"))->unloadDatabase();
    ASSERT_FALSE(DatabaseSwitcher::isLoaded(QStringLiteral("Work")));
    // An unloaded database is not opened by this call, which takes no password; the result is
    // false and nothing is started.
    EXPECT_FALSE(DatabaseSwitcher::selectLoadedDatabase(QStringLiteral("Work")));
    DatabaseSwitcher switcher;
    QStringList failed;
    QList<bool> loaded;
    QObject::connect(&switcher, &DatabaseSwitcher::databaseDidFailToLoad,
                     [&](const QString &name, const QString &) { failed << name; });
    QObject::connect(&switcher, &DatabaseSwitcher::databaseDidLoad,
                     [&](const QString &, bool changed) { loaded << changed; });
    // True means that the load has started. The wrong password shows up later through
    // databaseDidFailToLoad, once the tasks have run.
    ASSERT_TRUE(switcher.loadDatabase(QStringLiteral("Work"), QStringLiteral("wrong")));
    finishAllTasks();
    EXPECT_EQ(failed, QStringList{QStringLiteral("Work")});
    EXPECT_EQ(manager().currentDatabaseModel(), m_database);

    ASSERT_TRUE(switcher.loadDatabase(QStringLiteral("Work"), QStringLiteral("work pass")));
    finishAllTasks();
    // One load was reported, and its flag says that the current database changed with it.
    EXPECT_EQ(loaded, QList<bool>{true});
    EXPECT_EQ(manager().currentDatabaseModel()->name(), QStringLiteral("Work"));
    // The password that opened it is kept in the main database.
    EXPECT_NE(ExtraPasswordUtils::findCardWithDatabaseName(QStringLiteral("Work")), 0);
}

} // namespace
