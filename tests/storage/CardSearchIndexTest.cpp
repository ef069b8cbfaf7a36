#include "LabelFixture.h"

#include "foundation/XCardBuilder.h"
#include "storage/CardSearchIndex.h"
#include "storage/MLabelFactory.h"
#include "storage/XCardList.h"

namespace {

// Searches read an index of the cards' folded texts in display order, made once and then kept
// current by each change of the cards: every list must be the one a fresh index gives.
class CardSearchIndexTest : public LabelTest {
protected:
    void SetUp() override {
        LabelTest::SetUp();
        SettingsModel &settings = SettingsModel::instance();
        settings.setSorting(QStringLiteral("title_asc"));
        settings.setIsFavoritesAtTop(false);
        settings.setIsSearchByLabels(false);
        settings.setIsSearchPasswords(true);
    }

    QStringList titles(qint32 labelId, const QString &query = QString()) {
        const MLabelPtr label = MLabelFactory::labelWithModel(*model, labelId);
        QStringList list;
        const XCardList found(*model, *label, query, nullptr);
        for (const XCardPtr &card : found.objects())
            list << card->title();
        return list;
    }
    QStringList titles(const QString &query = QString()) { return titles(LabelId::allCards, query); }

    bool edit(const std::function<bool(Model &)> &block) { return model->executeTransaction(block); }
    bool retitle(qint32 itemId, const QString &title) {
        return edit([&](Model &m) { return m.saveCard(XCardBuilder(*m.cardWithId(itemId)).setTitle(title).build()); });
    }
};

TEST_F(CardSearchIndexTest, FollowsRenamesEditsDeletionsAndMerges) {
    const qint32 alpha = put(QStringLiteral("Alpha"), [](XCardBuilder &b) {
        b.addFieldWithName(QStringLiteral("Login"), QStringLiteral("anna"), QStringLiteral("login"));
    });
    const qint32 bravo = put(QStringLiteral("Bravo"));
    const qint32 charlie = put(QStringLiteral("Charlie"));
    ASSERT_EQ(titles(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie")}));

    ASSERT_TRUE(retitle(bravo, QStringLiteral("Zulu")));
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Charlie"), QStringLiteral("Zulu")}));
    EXPECT_TRUE(titles(QStringLiteral("bravo")).isEmpty());
    EXPECT_EQ(titles(QStringLiteral("ZUL")), QStringList{QStringLiteral("Zulu")});

    ASSERT_TRUE(edit([&](Model &m) {
        return m.saveCard(XCardBuilder(*m.cardWithId(alpha)).setFieldAtIndex(0, QStringLiteral("Otto"), 0).build());
    }));
    EXPECT_TRUE(titles(QStringLiteral("anna")).isEmpty());
    EXPECT_EQ(titles(QStringLiteral("otto")), QStringList{QStringLiteral("Alpha")});

    // Into the trash, then replaced by a ghost.
    ASSERT_TRUE(edit([&](Model &m) { return m.deleteCardWithId(charlie); }));
    EXPECT_EQ(titles(QStringLiteral("charlie")), QStringList());
    EXPECT_EQ(titles(LabelId::trash, QStringLiteral("charlie")), QStringList{QStringLiteral("Charlie")});
    ASSERT_TRUE(edit([&](Model &m) { return m.deleteCardWithId(charlie); }));
    EXPECT_EQ(titles(LabelId::trash), QStringList());

    qint32 merged = 0;
    ASSERT_TRUE(edit([&](Model &m) {
        merged = m.mergeCards({m.cardWithId(alpha), m.cardWithId(bravo)});
        return merged != 0;
    }));
    const MLabelPtr all = MLabelFactory::labelWithModel(*model, LabelId::allCards);
    const XCardList list(*model, *all, QStringLiteral("otto"), nullptr);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.cardAtIndex(0)->itemId(), merged);
    EXPECT_EQ(titles(LabelId::trash).size(), 2);
}

// Many changes at once are taken in by one sort; many edits of one card leave most of the text
// stale until it is dropped. Either way the list equals one searched card by card and sorted anew.
TEST_F(CardSearchIndexTest, BulkChangesAndRepeatedEditsGiveTheFreshOrder) {
    put(QStringLiteral("first"));
    ASSERT_EQ(titles().size(), 1);
    QList<qint32> ids;
    ASSERT_TRUE(edit([&](Model &m) {
        for (int i = 0; i < 300; ++i)
            ids << m.saveCard(XCardBuilder().setTitle(QStringLiteral("card %1").arg((i * 37) % 300)).build());
        return true;
    }));
    for (int round = 0; round < 40; ++round)
        ASSERT_TRUE(retitle(ids.at(round % 3), QStringLiteral("edited %1 card").arg(round)));

    const MLabelPtr all = MLabelFactory::labelWithModel(*model, LabelId::allCards);
    const auto titlesOf = [](const XCardList &list) {
        QStringList titles;
        for (const XCardPtr &card : list.objects())
            titles << card->title();
        return titles;
    };
    const XCardList everything(*model, *all);
    const XCardList cards(*model, *all, QStringLiteral("card"), nullptr);
    for (const QString &query :
         {QString(), QStringLiteral("card 1"), QStringLiteral("edited"), QStringLiteral("d 3")}) {
        // A comparator of its own takes the card-by-card path and sorts the matches anew.
        const XCardList direct(*model, *all, query, &everything, all->cardComparator());
        EXPECT_EQ(titlesOf(XCardList(*model, *all, query, nullptr)), titlesOf(direct)) << query.toStdString();
        // Narrowing keeps the source's cards only.
        const XCardList narrowed(*model, *all, query, &cards);
        const XCardList narrowedDirect(*model, *all, query, &cards, all->cardComparator());
        EXPECT_EQ(titlesOf(narrowed), titlesOf(narrowedDirect)) << query.toStdString();
    }
    EXPECT_EQ(titles(QStringLiteral("edited")).size(), 3);
    EXPECT_EQ(titles().size(), 301);
}

// An edit made while the worker is still making the index after a refill reaches the index it
// hands over.
TEST_F(CardSearchIndexTest, EditsDuringThePreparationReachTheIndex) {
    const qint32 card = put(QStringLiteral("before"));
    model->updateModel();
    ASSERT_TRUE(retitle(card, QStringLiteral("after")));
    ASSERT_TRUE(waitUntil([&] { return model->isPreparedForSearch(); }));
    EXPECT_EQ(titles(QStringLiteral("after")), QStringList{QStringLiteral("after")});
    EXPECT_TRUE(titles(QStringLiteral("before")).isEmpty());
}

TEST_F(CardSearchIndexTest, ChangesOfCardsItDoesNotHoldAreRefused) {
    const XCardPtr a = XCardBuilder().setItemId(5000).setTitle(QStringLiteral("a")).build();
    const XCardPtr b = XCardBuilder().setItemId(5001).setTitle(QStringLiteral("b")).build();
    CardSearchIndex index({a}, false, QStringLiteral("title_asc"),
                          MLabel::commonComparator(false, QStringLiteral("title_asc")));
    EXPECT_FALSE(index.applyChanges({{b, nullptr}}));
    EXPECT_FALSE(CardSearchIndex({a}, false, QString(), {}).applyChanges({{nullptr, a}}));
    EXPECT_TRUE(index.applyChanges({{a, nullptr}, {nullptr, b}}));
    EXPECT_EQ(index.count(), 1);
}

} // namespace
