/*
 * Tests the models behind the label sidebar, the card list, the card editor and the recent cards
 * against a real database, checking both their state and the updates they post. The label model is
 * made first and given to the card model, so choosing a label decides which cards are listed and,
 * from there, which are selected and current. The editor works with both models and writes to the
 * database only on save. Two logs record update names in the order they arrive, and a test clears
 * them just before the step it measures. Current label, selection and recent cards are kept in
 * each database's config, so the answers change when the current database does.
 */
#include "LabelFixture.h"

#include "foundation/ColorModel.h"
#include "foundation/SearchUtils.h"
#include "foundation/StringUtils.h"
#include "storage/CardListModel.h"
#include "storage/EditCardModel.h"
#include "storage/LabelListModel.h"
#include "storage/MLabelList.h"
#include "storage/RecentModel.h"

namespace {

class ViewModelsTest : public LabelTest {
protected:
    void SetUp() override {
        LabelTest::SetUp();
        // Sorting by title with no favourites on top makes list indexes follow the titles: cards
        // a, b and c sit at 0, 1 and 2, and a star does not move them.
        SettingsModel::instance().setSorting(QStringLiteral("title_asc"));
        SettingsModel::instance().setIsFavoritesAtTop(false);
        // The seed's labels and templates out of the way, so that positions are ours.
        for (const XLabelPtr &label : m_model->labels())
            m_model->executeTransaction([&](Model &m) { return m.deleteLabelWithId(label->itemId()); });
    }

    // Called by each test after it has put its first labels and cards in, so the first fill finds
    // them. The logs are attached last and miss whatever is posted while the models are created.
    void makeViewModels() {
        m_labels = LabelListModel::create();
        m_cards = CardListModel::create(m_labels);
        m_labels->addObserver(m_labelLog, &UpdateLog::record);
        m_cards->addObserver(m_cardLog, &UpdateLog::record);
    }

    // The titles as listed, after label, search and sorting have been applied.
    QStringList titles() const {
        QStringList list;
        for (const XCardPtr &card : m_cards->cards().objects())
            list << card->title();
        return list;
    }

    std::shared_ptr<LabelListModel> m_labels;
    std::shared_ptr<CardListModel> m_cards;
    std::shared_ptr<UpdateLog> m_labelLog = std::make_shared<UpdateLog>();
    std::shared_ptr<UpdateLog> m_cardLog = std::make_shared<UpdateLog>();
};

const QString labelChange = Storage::UpdateName::currentLabelChange;
const QString labelListUpdate = Storage::UpdateName::labelListModelUpdate;
const QString cardListUpdate = Storage::UpdateName::cardListModelUpdate;
const QString selectionChange = Storage::UpdateName::selectedCardsChange;
const QString currentCardChange = Storage::UpdateName::currentCardChange;

TEST_F(ViewModelsTest, CurrentLabelIsKeptPerDatabaseAndIgnoresUnknownIds) {
    makeViewModels();
    EXPECT_EQ(m_labels->currentLabelId(), LabelId::allCards);
    m_labels->setCurrentLabelId(LabelId::watch); // never listed
    m_labels->setCurrentLabelId(LabelId::allCards);
    // Neither an id that is not listed nor the label already current counts as a change, so
    // nothing is posted.
    EXPECT_TRUE(m_labelLog->names().isEmpty());
    m_labels->setCurrentLabelId(LabelId::trash);
    EXPECT_EQ(m_labelLog->names(), QStringList{labelChange});
    // The choice is written to the database's own config; the end of this test relies on it to get
    // trash back.
    EXPECT_EQ(m_database->config()->intValueForKey(Storage::ConfigKey::currentLabel), LabelId::trash);
    // The main database is the default one here.
    EXPECT_EQ(SettingsModel::instance().lastUsedLabel(), LabelId::trash);

    ASSERT_TRUE(manager().createExtraDatabaseWithName(QStringLiteral("Work"), password));
    finishAllTasks();
    // Set to a value other than notes, so the check after Work picks notes shows whether Work
    // wrote to the setting.
    SettingsModel::instance().setLastUsedLabel(LabelId::allCards);
    ASSERT_TRUE(manager().setCurrentDatabaseModelWithName(QStringLiteral("Work")));
    m_labelLog->clear();
    m_labels->modelDidUpdate(Update{});
    // The list comes first, then the label, because moving from the main database's trash to
    // Work's allCards changes the current label too.
    EXPECT_EQ(m_labelLog->names(), (QStringList{labelListUpdate, labelChange}));
    EXPECT_EQ(m_labels->currentLabelId(), LabelId::allCards);
    m_labels->setCurrentLabelId(LabelId::notes);
    // Not the default database: the setting stays.
    EXPECT_EQ(SettingsModel::instance().lastUsedLabel(), LabelId::allCards);

    // The setting says allCards by now, so the trash expected here can come only from the main
    // database's config.
    ASSERT_TRUE(manager().setCurrentDatabaseModelWithName(QString()));
    m_labels->modelDidUpdate(Update{});
    EXPECT_EQ(m_labels->currentLabelId(), LabelId::trash);
}

TEST_F(ViewModelsTest, DeletingTheCurrentLabelSelectsTheOneInItsPlace) {
    const qint32 a = addLabel(QStringLiteral("A"));
    const qint32 b = addLabel(QStringLiteral("B"));
    makeViewModels();
    m_labels->setCurrentLabelId(a);
    // Drops the label change posted by selecting A, leaving only what the deletion posts.
    m_labelLog->clear();
    // B moves up into the position A held and becomes current. The new list is announced before
    // the new label.
    EXPECT_TRUE(m_labels->deleteCurrentLabel());
    EXPECT_EQ(m_labels->currentLabelId(), b);
    EXPECT_EQ(m_labelLog->names(), (QStringList{labelListUpdate, labelChange}));
}

TEST_F(ViewModelsTest, LabelEditsRunAsTransactionsAndRefuseBuiltInLabels) {
    makeViewModels();
    // Listens to the card model itself, where a transaction would show, and not to the label model
    // the other log watches.
    auto modelLog = std::make_shared<UpdateLog>();
    m_model->addObserver(modelLog, &UpdateLog::record);
    // The current label is still allCards, a built-in one, so both edits are refused.
    EXPECT_FALSE(m_labels->renameCurrentLabel(QStringLiteral("Everything")));
    EXPECT_FALSE(m_labels->pinCurrentLabelToTop(true));
    EXPECT_TRUE(modelLog->names().isEmpty()); // no transaction, no save

    const qint32 work = m_labels->addLabelWithName(QStringLiteral("Work"), QString(), false);
    EXPECT_EQ(m_labels->currentLabelId(), LabelId::allCards); // not made current
    m_labels->setCurrentLabelId(work);
    EXPECT_TRUE(m_labels->renameCurrentLabel(QStringLiteral("Job")));
    EXPECT_TRUE(m_labels->setCurrentLabelColor(QStringLiteral("0xff4385f5")));
    EXPECT_TRUE(m_labels->pinCurrentLabelToTop(true));
    const MLabelPtr current = m_labels->currentLabel();
    EXPECT_EQ(current->name(), QStringLiteral("Job"));
    EXPECT_EQ(current->colorName(), QStringLiteral("0xff4385f5"));
    // Pinning alone leaves an equal list (equality ignores the pin), so ask the model.
    EXPECT_TRUE(m_model->labelWithId(work)->isPinToTop());
    // Work is the only user label because the set-up deleted the seed's. The security group still
    // has its three entries, so those are not among the labels deleted there.
    EXPECT_EQ(m_labels->labelsInGroup(QStringLiteral("labels")).size(), 1);
    EXPECT_EQ(m_labels->labelsInGroup(QStringLiteral("security")).size(), 3);
}

TEST_F(ViewModelsTest, EqualModelUpdatePostsNothingSimulatedOnePostsTheList) {
    makeViewModels();
    // The first call takes up anything that still differs; the second then compares the list with
    // an equal one and stays silent.
    m_labels->modelDidUpdate(Update{});
    m_labelLog->clear();
    m_labels->modelDidUpdate(Update{});
    EXPECT_TRUE(m_labelLog->names().isEmpty());
    // A simulated update skips that comparison and announces the list even though nothing changed.
    m_labels->modelDidSimulateUpdate(Update{});
    EXPECT_EQ(m_labelLog->names(), QStringList{labelListUpdate});
}

// The sidebar's counts are made on a worker and arrive through the event loop, after the first fill
// and after every change; a count made for a state that has changed since never shows.
TEST_F(ViewModelsTest, LabelCountsArriveFromTheWorkerAndNeverShowAnOlderState) {
    const qint32 work = addLabel(QStringLiteral("Work"));
    put(QStringLiteral("a"), [&](XCardBuilder &b) { b.addLabelWithId(work); });
    put(QStringLiteral("b"), [](XCardBuilder &b) { b.setHasStar(true); });
    // Carries the Work label but is in the trash, so it counts for trash and not for Work. That is
    // why Work is expected to show 1 and not 2.
    put(QStringLiteral("gone"), [&](XCardBuilder &b) { b.addLabelWithId(work).setIsDeleted(true); });
    makeViewModels();
    // Gives no value both for a label that is not listed and for one not yet counted, which keeps
    // a pending count apart from a real 0.
    const auto countOf = [&](qint32 labelId) -> std::optional<qint64> {
        const MLabelPtr label = m_labels->labels().labelWithId(labelId);
        return label && label->isCounted() ? std::optional(label->cardCount()) : std::nullopt;
    };
    // The list itself is there at once; its counts are not made on this thread.
    ASSERT_TRUE(m_labels->labels().labelWithId(work));
    EXPECT_FALSE(countOf(LabelId::allCards));
    ASSERT_TRUE(waitUntil([&] { return countOf(LabelId::allCards).has_value(); }));
    // Taken as a base instead of a fixed number; the later checks add 2 and 3 to it. It is
    // compared with a list built straight from the model, which has its count without waiting for
    // the event loop.
    const qint64 all = *countOf(LabelId::allCards);
    EXPECT_EQ(all, MLabelList(*m_model).labelWithId(LabelId::allCards)->cardCount());
    EXPECT_EQ(countOf(LabelId::favorites), 1);
    EXPECT_EQ(countOf(LabelId::trash), 1);
    EXPECT_EQ(countOf(work), 1);

    struct Seen {
        QList<std::optional<qint64>> all;
    };
    // Notes the allCards count at each list update, so a wrong number that shows only for a moment
    // is caught as well. Entries without a value are updates posted while the count is pending.
    const auto seen = std::make_shared<Seen>();
    m_labels->addObserver(
        seen, [&](Seen &target, const Update &) { target.all << countOf(LabelId::allCards); }, labelListUpdate);
    // Two changes before the event loop turns: the count asked for after the first is outdated.
    put(QStringLiteral("c"), [&](XCardBuilder &b) { b.addLabelWithId(work); });
    put(QStringLiteral("d"), [](XCardBuilder &b) { b.setHasStar(true); });
    ASSERT_TRUE(waitUntil([&] { return countOf(LabelId::allCards) == all + 2; }));
    // The right total may arrive before the outdated one. Turning the loop a little longer gives a
    // late result the chance to overwrite it, which the checks below would then notice.
    spinEventLoop(50);
    EXPECT_EQ(countOf(LabelId::allCards), all + 2);
    EXPECT_EQ(countOf(LabelId::favorites), 2);
    // Card c raised Work from 1 to 2 and card d did the same for favourites; together they make
    // the total all + 2. The value all + 1 belongs to the moment between them and must not be
    // seen.
    EXPECT_EQ(countOf(work), 2);
    EXPECT_FALSE(seen->all.contains(all + 1)) << "a count of the state between the changes showed";

    // A refill (what an open or a merge does) is counted again, and the card model's own per-label
    // count, left until asked for, agrees and follows the next change.
    m_model->updateModel();
    EXPECT_EQ(m_model->cardCountForLabelId(work), 2);
    put(QStringLiteral("e"), [&](XCardBuilder &b) { b.addLabelWithId(work); });
    // Read with no wait in between: the card model counts when asked, while the sidebar's count of
    // the same label has to be waited for on the next line.
    EXPECT_EQ(m_model->cardCountForLabelId(work), 3);
    ASSERT_TRUE(waitUntil([&] { return countOf(work) == 3; }));
    EXPECT_EQ(countOf(LabelId::allCards), all + 3);
}

TEST_F(ViewModelsTest, DeletingTheSelectedCardSelectsTheNextOrTheLast) {
    for (const char *title : {"a", "b", "c"})
        put(QString::fromLatin1(title));
    makeViewModels();
    ASSERT_EQ(titles(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // Nothing has been selected yet, so the first card is the current one.
    EXPECT_EQ(m_cards->currentCard()->title(), QStringLiteral("a"));

    m_cardLog->clear();
    EXPECT_TRUE(m_cards->deleteSelectedCards());
    // The order matters to observers: the list without the card, then the selection, then the
    // current card. Removing a from a, b, c puts b at index 0, and b is selected.
    EXPECT_EQ(m_cardLog->names(), (QStringList{cardListUpdate, selectionChange, currentCardChange}));
    EXPECT_EQ(m_cards->currentCard()->title(), QStringLiteral("b"));

    // Selects c, the last of b and c. No card follows it, so after the deletion the selection
    // falls back to b.
    m_cards->selectCardWithId(m_cards->cards().cardAtIndex(1)->itemId());
    EXPECT_TRUE(m_cards->deleteSelectedCards());
    EXPECT_EQ(m_cards->currentCard()->title(), QStringLiteral("b"));
    // Deleting the last card leaves nothing to select: the selection is empty and the current id
    // is 0.
    EXPECT_TRUE(m_cards->deleteSelectedCards());
    EXPECT_EQ(m_cards->cards().count(), 0);
    EXPECT_TRUE(m_cards->selectedCardIds().isEmpty());
    EXPECT_EQ(m_cards->currentCardId(), 0);
}

TEST_F(ViewModelsTest, SearchNarrowsWhileTypingAndKeepsTheSelection) {
    put(QStringLiteral("Mail"));
    const qint32 bank = put(QStringLiteral("Bank"));
    put(QStringLiteral("Maps"));
    makeViewModels();
    // Matching ignores case, so m finds Mail and Maps but not Bank; mai then leaves Mail alone.
    m_cards->setSearchQuery(QStringLiteral("m"));
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Mail"), QStringLiteral("Maps")}));
    m_cards->setSearchQuery(QStringLiteral("mai"));
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Mail")});
    // Filtered out: not selectable.
    EXPECT_FALSE(m_cards->selectCardWithId(bank));
    EXPECT_EQ(m_cards->currentCard()->title(), QStringLiteral("Mail"));
    // Clearing the query brings back all three cards. Mail stays current although Bank now sorts
    // before it, so a refill does not jump to the first card.
    m_cards->setSearchQuery(QString());
    EXPECT_EQ(titles().size(), 3);
    EXPECT_EQ(m_cards->currentCard()->title(), QStringLiteral("Mail"));

    // A simulated update always re-announces the list, the selection only when it moved.
    m_cardLog->clear();
    m_cards->modelDidSimulateUpdate(Update{});
    EXPECT_EQ(m_cardLog->names(), QStringList{cardListUpdate});
}

TEST_F(ViewModelsTest, ChangingLabelKeepsSelectedCardsItHoldsElseTakesItsFirst) {
    const qint32 work = addLabel(QStringLiteral("Work"));
    put(QStringLiteral("a"));
    const qint32 b = put(QStringLiteral("b"), [&](XCardBuilder &x) { x.addLabelWithId(work); });
    put(QStringLiteral("c"), [&](XCardBuilder &x) { x.addLabelWithId(work); });
    makeViewModels();
    // Selects a and c. Work holds b and c, so a drops out of the selection and c stays; c is
    // current even though b comes first in the list.
    m_cards->setSelectedCardIndexes({0, 2});
    m_labels->setCurrentLabelId(work);
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(m_cards->currentCard()->title(), QStringLiteral("c"));
    m_labels->setCurrentLabelId(LabelId::allCards);
    // Now only a is selected, and Work does not hold it. With none of the selection left, the
    // first card of the label is taken, which is b.
    m_cards->setSelectedCardIndexes({0});
    m_labels->setCurrentLabelId(work);
    EXPECT_EQ(m_cards->selectedCardIds(), QSet<qint32>{b});
}

TEST_F(ViewModelsTest, CommandsActOnTheSelection) {
    const qint32 work = addLabel(QStringLiteral("Work"));
    const qint32 home = addLabel(QStringLiteral("Home"));
    // Home is added twice on purpose: taking it away below must leave no copy behind.
    const qint32 a = put(QStringLiteral("a"), [&](XCardBuilder &x) { x.addLabelWithId(home).addLabelWithId(home); });
    const qint32 b = put(QStringLiteral("b"));
    makeViewModels();
    m_cards->setSelectedCardIndexes({0, 1});
    // The first list is added and the second removed, for each selected card. Card b never had
    // Home, and that must not stop the change; both cards end up with Work alone.
    EXPECT_TRUE(m_cards->setSelectedCardLabels({work}, {home}));
    EXPECT_EQ(m_model->cardWithId(a)->labelIds(), QList<qint32>{work});
    EXPECT_EQ(m_model->cardWithId(b)->labelIds(), QList<qint32>{work});
    EXPECT_TRUE(m_cards->setSelectedCardsColor(QStringLiteral("red")));
    EXPECT_EQ(m_model->cardWithId(b)->color(), QStringLiteral("red"));
    EXPECT_TRUE(m_cards->setCardWithIdHasStar(a, true));
    EXPECT_TRUE(m_model->cardWithId(a)->hasStar());
    // Archived cards no longer belong to allCards, so the list is empty afterwards.
    EXPECT_TRUE(m_cards->archiveSelectedCards());
    EXPECT_EQ(m_cards->cards().count(), 0);

    // A corrupt selection reads as none.
    m_database->config()->setStringValue(QStringLiteral("{\"a\":1}"), Storage::ConfigKey::selectedCards);
    // The stored text is well-formed JSON but holds an object. It has to give an empty set, not an
    // error or an odd id.
    EXPECT_TRUE(m_cards->selectedCardIds().isEmpty());
}

TEST_F(ViewModelsTest, MergeSelectsTheMergedCard) {
    put(QStringLiteral("a"));
    put(QStringLiteral("b"));
    put(QStringLiteral("c"));
    makeViewModels();
    m_cards->setSelectedCardIndexes({0, 1, 2});
    // Merging makes one new card and moves the three sources to the trash, hence one card listed
    // and a trash count of 3.
    EXPECT_TRUE(m_cards->mergeCards(m_cards->selectedCards()));
    ASSERT_EQ(m_cards->cards().count(), 1);
    // The three ids selected before have left the list, so the selection has to move to the new
    // card.
    EXPECT_EQ(m_cards->selectedCardIds(), QSet<qint32>{m_cards->cards().cardAtIndex(0)->itemId()});
    EXPECT_EQ(MLabelFactory::labelWithModel(*m_model, LabelId::trash)->cardCount(), 3);
}

TEST_F(ViewModelsTest, MovingCardsCopiesThemAndTrashesTheSources) {
    ASSERT_TRUE(manager().createExtraDatabaseWithName(QStringLiteral("Work"), password));
    finishAllTasks();
    const qint32 a = put(QStringLiteral("a"));
    makeViewModels();
    EXPECT_TRUE(m_cards->moveSelectedCardsToDatabase(QStringLiteral("Work")));
    EXPECT_TRUE(m_model->cardWithId(a)->isDeleted());
    const auto target = manager().databaseModelByName(QStringLiteral("Work"))->model();
    bool copied = false;
    // The copy is looked up by title because it gets an id of its own in the target database. It
    // must also be live: only the source goes to the trash.
    for (const XCardPtr &card : target->cards())
        copied = copied || (card->title() == u"a" && card->itemId() != a && !card->isDeleted());
    EXPECT_TRUE(copied);
    // No such database: nothing copied, nothing trashed.
    put(QStringLiteral("b"));
    // Card a is in the trash by now, so b is the only card listed and therefore the current one.
    EXPECT_FALSE(m_cards->moveSelectedCardsToDatabase(QStringLiteral("Nowhere")));
    EXPECT_FALSE(m_cards->currentCard()->isDeleted());
}

TEST_F(ViewModelsTest, EditSavesTheWorkingCopyInOneTransaction) {
    const qint32 a = put(QStringLiteral("a"), [](XCardBuilder &x) {
        x.addFieldWithName(QStringLiteral("Login"), QStringLiteral("one"), QStringLiteral("login"));
    });
    makeViewModels();
    EditCardModel edit(m_database, m_cards, m_labels);
    ASSERT_TRUE(edit.editCurrentCard());
    // Setting the title it already has is not a change. Saving an unchanged card that exists still
    // returns its id, while an unchanged new card gives 0 further down.
    edit.setTitle(QStringLiteral("a"));
    EXPECT_FALSE(edit.isModified());
    EXPECT_EQ(edit.saveCard(), a);

    // The clock is moved by hand, so the time stamps differ without any real waiting.
    Clock::advance(5000);
    const qint64 stamp = m_model->cardWithId(a)->timeStamp();
    edit.setFieldAtIndex(0, QStringLiteral("two"));
    // The time of the first change is kept: the second edit, 5000 later on the clock, must not
    // move it.
    const qint64 first = edit.modificationTime();
    Clock::advance(5000);
    edit.setFieldAtIndex(0, QStringLiteral("three"));
    EXPECT_EQ(edit.modificationTime(), first);
    EXPECT_EQ(m_model->cardWithId(a)->fields().at(0)->value(), QStringLiteral("one")); // not yet saved
    EXPECT_EQ(edit.saveCard(), a);
    const XCardPtr saved = m_model->cardWithId(a);
    EXPECT_EQ(saved->fields().at(0)->value(), QStringLiteral("three"));
    EXPECT_GT(saved->timeStamp(), stamp);

    // A new card gets a fresh id; the current user label comes with it.
    const qint32 work = addLabel(QStringLiteral("Work"));
    m_labels->setCurrentLabelId(work);
    edit.editNewNote();
    EXPECT_TRUE(edit.isNewCard());
    EXPECT_EQ(edit.saveCard(), 0); // not modified
    edit.setTitle(QStringLiteral("Memo"));
    const qint32 note = edit.saveCard();
    // Saving gave the card a real id; the ids of new cards are expected from 1000 up.
    EXPECT_GE(note, 1000);
    EXPECT_EQ(m_model->cardWithId(note)->labelIds(), QList<qint32>{work});
    EXPECT_EQ(m_model->cardWithId(note)->type(), XCard::noteType);
    // Work is still the current label, yet a new template does not take it over, unlike the note
    // before.
    edit.editNewTemplate();
    EXPECT_TRUE(edit.card()->labelIds().isEmpty());
}

TEST_F(ViewModelsTest, NewCardFromTemplateDropsTitleStarAndFlags) {
    makeViewModels();
    m_labels->setCurrentLabelId(LabelId::favorites);
    EditCardModel edit(m_database, m_cards, m_labels);
    // Deleted in the database: the built-in template of that id.
    m_model->executeTransaction([](Model &m) { return m.deleteCardWithId(Storage::webLoginTemplateId); });
    // The fallback still provides fields, but the template's own marks must not carry over: the
    // new card is neither template nor deleted, has no title, and keeps id 0 until it is saved.
    edit.editNewCardFromTemplate(Storage::webLoginTemplateId);
    XCardPtr card = edit.card();
    EXPECT_FALSE(card->isTemplate());
    EXPECT_FALSE(card->isDeleted());
    EXPECT_TRUE(card->hasStar()); // from the favourites label
    EXPECT_EQ(card->itemId(), 0);
    EXPECT_TRUE(card->title().isEmpty());
    EXPECT_EQ(card->autofill(), -1);
    EXPECT_FALSE(card->fields().isEmpty());
    // No template of that id anywhere: an empty card.
    edit.editNewCardFromTemplate(987654);
    EXPECT_TRUE(edit.card()->fields().isEmpty());
    EXPECT_TRUE(edit.card()->hasStar());

    // Autofill on: a new field gets its token guessed.
    edit.setAutofill(true);
    // The call returns the new field's index, which the check uses to find it.
    const int index =
        edit.addFieldWithName(QStringLiteral("Password"), QStringLiteral("x"), QStringLiteral("password"));
    EXPECT_EQ(edit.card()->fields().at(index)->autofill(), QStringLiteral("current-password"));
}

TEST_F(ViewModelsTest, RecentCardsAreKeptPerDatabase) {
    RecentModel &recents = RecentModel::instance();
    const QString cardsType = QStringLiteral("cards");
    auto log = std::make_shared<UpdateLog>();
    recents.addObserver(log, &UpdateLog::record);
    // Sixteen ids go into a list limited to 15, so 1, the oldest, falls out. Ids 2 to 16 then fill
    // the indexes 0 to 14, with the newest last.
    for (qint32 cardId = 1; cardId <= 16; ++cardId)
        recents.addRecentCardId(cardId, cardsType, 15);
    EXPECT_FALSE(recents.isRecentCardId(1, cardsType));
    EXPECT_EQ(recents.indexOfCardId(16, cardsType), 14);
    // An id already in the list moves to the end and is not entered twice, so nothing is pushed
    // out and 2 stays.
    recents.addRecentCardId(5, cardsType, 15);
    EXPECT_EQ(recents.indexOfCardId(5, cardsType), 14);
    EXPECT_TRUE(recents.isRecentCardId(2, cardsType));
    // The updates arrive through the event loop. Without this turn, one from the additions above
    // could land in the log after it is cleared and fail the check.
    spinEventLoop(20);
    log->clear();
    recents.addRecentCardId(5, cardsType, 15); // already the most recent
    spinEventLoop(20);
    EXPECT_TRUE(log->names().isEmpty());
    // Each type has its own list, so a card recent under cards is unknown under templates.
    EXPECT_EQ(recents.indexOfCardId(5, QStringLiteral("templates")), RecentModel::notFound);

    ASSERT_TRUE(manager().createExtraDatabaseWithName(QStringLiteral("Work"), password));
    finishAllTasks();
    ASSERT_TRUE(manager().setCurrentDatabaseModelWithName(QStringLiteral("Work")));
    EXPECT_FALSE(recents.isRecentCardId(5, cardsType));
    manager()
        .databaseModelByName(QStringLiteral("Work"))
        ->config()
        ->setStringValue(QStringLiteral("[1,2]"), Storage::ConfigKey::recents);
    // Going to the main database and back does two things: it shows that the main list still holds
    // 5, and it makes Work current again after its stored text was replaced.
    ASSERT_TRUE(manager().setCurrentDatabaseModelWithName(QString()));
    EXPECT_TRUE(recents.isRecentCardId(5, cardsType));
    ASSERT_TRUE(manager().setCurrentDatabaseModelWithName(QStringLiteral("Work")));
    EXPECT_FALSE(recents.isRecentCardId(1, cardsType)); // not an object: empty lists
}

TEST(CardColours, NamesMapToPaletteColours) {
    const QColor grey(0x99, 0x99, 0x99);
    EXPECT_EQ(ColorModel::names().size(), 16);
    // Grey stands in for an unknown name and for no name at all. The upper-case prefix in 0X4385f5
    // is not taken as a colour code, so it ends up grey like any unknown name.
    EXPECT_EQ(ColorModel::colorForName(QStringLiteral("gray")), grey);
    EXPECT_EQ(ColorModel::colorForName(QStringLiteral("mauve")), grey);
    EXPECT_EQ(ColorModel::colorForName(std::nullopt), grey);
    EXPECT_EQ(ColorModel::colorForName(QStringLiteral("0X4385f5")), grey);
    EXPECT_EQ(ColorModel::colorForName(QStringLiteral("blue")), ColorModel::colorForName(QStringLiteral("0xff4385f5")));
    // After a lower-case 0x the rest must be a valid code. Bad digits give no colour at all, not
    // the grey fallback.
    EXPECT_FALSE(ColorModel::colorForName(QStringLiteral("0xzz")));
}

TEST(SearchWords, SplitAtWhiteSpaceAndMarkFirstMatches) {
    // A run of mixed white space separates once, and none at either end makes an empty word. The
    // words keep their case and their order.
    EXPECT_EQ(SearchUtils::searchWordsFromQuery(QStringLiteral("  Bank \t\n  mail ")),
              (QStringList{QStringLiteral("Bank"), QStringLiteral("mail")}));
    EXPECT_TRUE(SearchUtils::searchWordsFromQuery(QStringLiteral(" \n ")).isEmpty());
    // With no text there is nothing to mark, so no result comes back.
    EXPECT_FALSE(SearchUtils::highlightString(QString(), QStringLiteral("a")));
    // The match ignores case and accents, but the range is counted in the original text: ela
    // covers the three characters from index 0.
    const auto marked = SearchUtils::highlightString(QStringLiteral("Élan vital"), QStringLiteral("ela"));
    ASSERT_TRUE(marked);
    ASSERT_EQ(marked->formats.size(), 2);
    EXPECT_EQ(marked->formats.at(1).start, 0);
    EXPECT_EQ(marked->formats.at(1).length, 3);
}

} // namespace
