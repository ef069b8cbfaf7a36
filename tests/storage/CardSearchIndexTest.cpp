#include "LabelFixture.h"

#include "foundation/CardSearchText.h"
#include "foundation/StringUtils.h"
#include "foundation/XCardBuilder.h"
#include "foundation/XFieldBuilder.h"
#include "storage/CardSearchIndex.h"
#include "storage/MLabelFactory.h"
#include "storage/XCardList.h"

#include <QThreadPool>
#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// Holds every card: the index's own order shows.
class EveryCard : public MLabel {
public:
    bool containsCard(const XCard &) const override { return true; }
};

// Titles that collate unlike their code units: accents, case, digits, marks, equal titles.
const QStringList trickyTitles = {
    QStringLiteral("Zürich"),  QStringLiteral("zurich"), QStringLiteral("Zurich"),  QStringLiteral("Ålesund"),
    QStringLiteral("alesund"), QStringLiteral("Été"),    QStringLiteral("ete"),     QStringLiteral("etc"),
    QStringLiteral("item 10"), QStringLiteral("item 9"), QStringLiteral("Item 1"),  QStringLiteral("item10"),
    QStringLiteral(""),        QStringLiteral(" "),      QStringLiteral("ß"),       QStringLiteral("ss"),
    QStringLiteral("e\u0301"), QStringLiteral("é"),      QStringLiteral("😀 smile"), QStringLiteral("Ωmega"),
    QStringLiteral("omega"),   QStringLiteral("Bank"),   QStringLiteral("bank"),    QStringLiteral("Bank")};

// Enough cards that the index sorts several pieces and merges them; every title comes many times,
// so the ties must keep the cards' order across the merges.
QList<XCardPtr> trickyCards(int count) {
    QList<XCardPtr> cards;
    for (int i = 0; i < count; ++i) {
        cards << XCardBuilder()
                     .setItemId(10000 + i)
                     .setTitle(trickyTitles.at((i * 7) % trickyTitles.size()))
                     .setHasStar(i % 5 == 0)
                     .buildWithTimeStamp(1600000000000 + (i * 13) % 97);
    }
    return cards;
}

QList<qint32> ids(const QList<XCardPtr> &cards) {
    QList<qint32> list;
    for (const XCardPtr &card : cards)
        list << card->itemId();
    return list;
}

// Holds the cards with an even id: a label's list sorted without an index keeps only its cards.
class EvenCards : public MLabel {
public:
    bool containsCard(const XCard &card) const override { return card.itemId() % 2 == 0; }
};

TEST(CardSearchIndexOrder, EqualsAStableSortByTheLabelsComparator) {
    const QList<XCardPtr> cards = trickyCards(5000);
    const EveryCard every;
    const EvenCards even;
    for (const bool favoritesAtTop : {false, true}) {
        for (const QString &sorting : {QStringLiteral("title_asc"), QStringLiteral("title_desc"),
                                       QStringLiteral("modified_desc"), QStringLiteral("size_asc")}) {
            const MLabel::CardComparator comparator = MLabel::commonComparator(favoritesAtTop, sorting);
            QList<XCardPtr> expected = cards;
            std::stable_sort(expected.begin(), expected.end(),
                             [&](const XCardPtr &a, const XCardPtr &b) { return comparator(*a, *b) < 0; });
            CardSearchIndex index(cards, false, sorting, comparator);
            EXPECT_EQ(ids(index.cards(every, {})), ids(expected)) << sorting.toStdString() << favoritesAtTop;
            // The list a window shows before the index is made: the same order, the label's cards only.
            EXPECT_EQ(ids(CardSearchIndex::labelCards(cards, every, comparator)), ids(expected));
            EXPECT_EQ(ids(CardSearchIndex::labelCards(cards, even, comparator)), ids(index.cards(even, {})))
                << sorting.toStdString() << favoritesAtTop;
            // Another order on the same index, and back.
            index.reorder(QStringLiteral("title_asc"), MLabel::commonComparator(false, QStringLiteral("title_asc")));
            index.reorder(sorting, comparator);
            EXPECT_EQ(ids(index.cards(every, {})), ids(expected)) << sorting.toStdString() << favoritesAtTop;
        }
    }
}

// A large index holds its text in several chunks, scanned on several threads; a changed card's text
// goes to the last chunk and the order takes it in card by card or, for many changes, with one
// sort; once half the text is stale it is dropped. Through all of it, every search equals the one
// of a fresh index of the cards as they are (a changed card counted as added last).
TEST(CardSearchIndexChanges, EqualAFreshIndexOfTheCardsAsTheyAre) {
    QList<XCardPtr> cards = trickyCards(20000);
    const MLabel::CardComparator comparator = MLabel::commonComparator(true, QStringLiteral("title_asc"));
    CardSearchIndex index(cards, false, QStringLiteral("title_asc"), comparator);
    const EveryCard every;
    const auto query = [](const QString &words) {
        CardSearchIndex::Query made;
        for (const QString &word : words.split(u' ', Qt::SkipEmptyParts))
            made.foldedWords << StringUtils::easyFolded(word);
        return made;
    };
    qint32 nextId = 100000;
    for (const int edits : {5, 300, 5, 2000, 25000, 3}) {
        std::vector<CardSearchIndex::Change> changes;
        for (int i = 0; i < edits; ++i) {
            const XCardPtr before = cards.takeAt((qsizetype(i) * 7919 + edits) % cards.size());
            XCardPtr after;
            if (i % 10 != 9) { // else removed
                after = XCardBuilder(*before)
                            .setTitle(trickyTitles.at((i * 5) % trickyTitles.size()) + QStringLiteral(" edited"))
                            .build();
                cards << after;
            }
            changes.emplace_back(before, after);
            if (i % 10 == 0) {
                cards << XCardBuilder().setItemId(nextId++).setTitle(QStringLiteral("new zurich")).build();
                changes.emplace_back(nullptr, cards.last());
            }
        }
        ASSERT_TRUE(index.applyChanges(changes));
        const CardSearchIndex fresh(cards, false, QStringLiteral("title_asc"), comparator);
        ASSERT_EQ(index.count(), fresh.count());
        for (const QString &words : {QString(), QStringLiteral("zurich"), QStringLiteral("EDITED bank"),
                                     QStringLiteral("item 1"), QStringLiteral("ete"), QStringLiteral("new")})
            EXPECT_EQ(ids(index.cards(every, query(words))), ids(fresh.cards(every, query(words))))
                << edits << ' ' << words.toStdString();
    }
}

// The folded text read straight from the card's element is the one its title, searchable field
// values and notes give when each is folded on its own.
TEST(CardSearchText, EqualsTheFoldedPartsOfTheCard) {
    const auto field = [](const QString &type, const QString &value) {
        return XFieldBuilder().setName(QStringLiteral("f")).setType(type).setValue(value).build();
    };
    XCardBuilder builder;
    builder.setTitle(QStringLiteral("Crédit ÅLESUND Straße 😀 \U0001D400 x\u0301"));
    for (const auto &[type, value] : std::initializer_list<std::pair<QString, QString>>{
             {QStringLiteral("login"), QStringLiteral("ZOË@Mail")},
             {QStringLiteral("password"), QStringLiteral("Sécret")},
             {QStringLiteral("one_time_password"), QStringLiteral("OTP")},
             {QStringLiteral("pin"), QStringLiteral("1234")},
             {QString(), QStringLiteral("Untyped")},
             {QStringLiteral("text"), QString()},
             {QStringLiteral("secret"), QStringLiteral("Hidden")},
             {QStringLiteral("text"), QStringLiteral("İstanbul ǅ ﬁ")}})
        builder.addField(*field(type, value));
    builder.setNotes(QStringLiteral("Old notes"));
    const XCardPtr plain = builder.build();
    const XCardPtr lone = XCardBuilder()
                              .setTitle(QString(QChar(0xD83D)) + QStringLiteral("a") + QChar(0xDE00))
                              .setNotes(QStringLiteral("ÅNGSTRÖM"))
                              .build();
    const XCardPtr empty = XCardBuilder().build();
    for (const XCardPtr &card : {plain, lone, empty}) {
        for (const bool searchPasswords : {false, true}) {
            QString expected = StringUtils::easyFolded(card->title());
            for (const XFieldPtr &f : card->fields()) {
                if (f->isSearchable(searchPasswords))
                    expected += u'\n' + StringUtils::easyFolded(f->value());
            }
            expected += u'\n' + StringUtils::easyFolded(card->notes());
            EXPECT_EQ(CardSearchText::folded(*card, searchPasswords), expected) << card->title().toStdString();
        }
    }
    EXPECT_TRUE(CardSearchText::folded(*plain, true).contains(QStringLiteral("secret")));
    EXPECT_FALSE(CardSearchText::folded(*plain, false).contains(QStringLiteral("secret")));
    EXPECT_FALSE(CardSearchText::folded(*plain, true).contains(QStringLiteral("otp")));
}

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
        const MLabelPtr label = MLabelFactory::labelWithModel(*m_model, labelId);
        QStringList list;
        const XCardList found(*m_model, *label, query, nullptr);
        for (const XCardPtr &card : found.objects())
            list << card->title();
        return list;
    }
    QStringList titles(const QString &query = QString()) { return titles(LabelId::allCards, query); }

    bool edit(const std::function<bool(Model &)> &block) { return m_model->executeTransaction(block); }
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
    const MLabelPtr all = MLabelFactory::labelWithModel(*m_model, LabelId::allCards);
    const XCardList list(*m_model, *all, QStringLiteral("otto"), nullptr);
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

    const MLabelPtr all = MLabelFactory::labelWithModel(*m_model, LabelId::allCards);
    const auto titlesOf = [](const XCardList &list) {
        QStringList titles;
        for (const XCardPtr &card : list.objects())
            titles << card->title();
        return titles;
    };
    const XCardList everything(*m_model, *all);
    const XCardList cards(*m_model, *all, QStringLiteral("card"), nullptr);
    for (const QString &query :
         {QString(), QStringLiteral("card 1"), QStringLiteral("edited"), QStringLiteral("d 3")}) {
        // A comparator of its own takes the card-by-card path and sorts the matches anew.
        const XCardList direct(*m_model, *all, query, &everything, all->cardComparator());
        EXPECT_EQ(titlesOf(XCardList(*m_model, *all, query, nullptr)), titlesOf(direct)) << query.toStdString();
        // Narrowing keeps the source's cards only.
        const XCardList narrowed(*m_model, *all, query, &cards);
        const XCardList narrowedDirect(*m_model, *all, query, &cards, all->cardComparator());
        EXPECT_EQ(titlesOf(narrowed), titlesOf(narrowedDirect)) << query.toStdString();
    }
    EXPECT_EQ(titles(QStringLiteral("edited")).size(), 3);
    EXPECT_EQ(titles().size(), 301);
}

// An edit made while the worker is still making the index after a refill reaches the index it
// hands over.
TEST_F(CardSearchIndexTest, EditsDuringThePreparationReachTheIndex) {
    const qint32 card = put(QStringLiteral("before"));
    m_model->updateModel();
    ASSERT_TRUE(retitle(card, QStringLiteral("after")));
    ASSERT_TRUE(waitUntil([&] { return m_model->isPreparedForSearch(); }));
    EXPECT_EQ(titles(QStringLiteral("after")), QStringList{QStringLiteral("after")});
    EXPECT_TRUE(titles(QStringLiteral("before")).isEmpty());
}

// A search typed right after an open takes the index the worker makes (or makes it in the worker's
// stead): when it returns, the preparation is over, and the edits made meanwhile are in its list.
TEST_F(CardSearchIndexTest, SearchesDuringThePreparationSeeItsIndexAndTheEditsMadeMeanwhile) {
    ASSERT_TRUE(edit([&](Model &m) {
        for (int i = 0; i < 3000; ++i)
            m.saveCard(XCardBuilder().setTitle(QStringLiteral("card %1").arg(i)).build());
        return true;
    }));
    const qint32 first = put(QStringLiteral("first"));
    for (int round = 0; round < 5; ++round) {
        m_model->updateModel();
        EXPECT_EQ(titles(QStringLiteral("card 2999")), QStringList{QStringLiteral("card 2999")});
        EXPECT_TRUE(m_model->isPreparedForSearch());

        // A card changes while the worker folds the cards it was given.
        m_model->updateModel();
        ASSERT_TRUE(retitle(first, QStringLiteral("renamed %1").arg(round)));
        EXPECT_EQ(titles(QStringLiteral("renamed")), QStringList{QStringLiteral("renamed %1").arg(round)});
        EXPECT_TRUE(titles(QStringLiteral("first")).isEmpty());
        ASSERT_TRUE(retitle(first, QStringLiteral("first")));

        // A refill replaces the preparation the search would have waited for.
        m_model->updateModel();
        m_model->updateModel();
        EXPECT_EQ(titles().size(), 3001);
    }
    // Another searched set of values than the worker's: the search makes its own index.
    m_model->updateModel();
    SettingsModel::instance().setIsSearchPasswords(false);
    EXPECT_EQ(titles(QStringLiteral("card 1234")), QStringList{QStringLiteral("card 1234")});
    ASSERT_TRUE(waitUntil([&] { return m_model->isPreparedForSearch(); }));
    EXPECT_EQ(titles(QStringLiteral("first")), QStringList{QStringLiteral("first")});
}

// The first fill after an open lists the label's cards without waiting for the index: with every
// thread of the pool busy, the worker cannot begin, and the whole list neither waits for it nor
// makes the index itself. The first search then makes or takes it.
TEST_F(CardSearchIndexTest, TheWholeListDoesNotWaitForTheIndex) {
    ASSERT_TRUE(edit([&](Model &m) {
        for (int i = 0; i < 3000; ++i)
            m.saveCard(XCardBuilder().setTitle(QStringLiteral("card %1").arg((i * 7) % 3000)).build());
        return true;
    }));
    const QStringList sorted = titles();
    ASSERT_EQ(sorted.size(), 3000);
    ASSERT_TRUE(waitUntil([&] { return m_model->isPreparedForSearch(); }));

    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    const auto gate = std::make_shared<Gate>();
    QThreadPool &pool = *QThreadPool::globalInstance();
    for (int i = 0; i < pool.maxThreadCount(); ++i) {
        pool.start([gate] {
            std::unique_lock lock(gate->mutex);
            gate->opened.wait(lock, [&] { return gate->open; });
        });
    }
    m_model->updateModel();
    EXPECT_EQ(titles(), sorted);
    EXPECT_EQ(titles(LabelId::trash), QStringList());
    EXPECT_FALSE(m_model->isPreparedForSearch());
    {
        std::lock_guard lock(gate->mutex);
        gate->open = true;
    }
    gate->opened.notify_all();
    EXPECT_EQ(titles(QStringLiteral("card 2999")), QStringList{QStringLiteral("card 2999")});
    EXPECT_TRUE(m_model->isPreparedForSearch());
    EXPECT_EQ(titles(), sorted);
    pool.waitForDone();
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
