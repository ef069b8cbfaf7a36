/*
 * Checks that the adapter's lookups by id and the XDatabase document agree after filling, putting
 * and deleting. populateFromDatabase comes first and fills the lookups; put and delete calls then
 * take the document as an argument, so that both sides change in one call. The clock is set by
 * hand where a test looks at new stamps.
 */
#include "foundation/DatabaseAdapter.h"
#include "foundation/XCardBuilder.h"
#include "foundation/XLabelBuilder.h"
#include "foundation/XRecordBuilder.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace {
// Has to differ from 0, the stamp of the sample's items, or a fresh stamp could not be told from
// an old one.
constexpr qint64 AdapterNow = 1700000000000LL;

// Six items without stamps. Id 1 is there twice on purpose, with another item between the two, and
// card 4 is the last item, which some tests below count on.
XDatabase sample() {
    XDatabase database;
    EXPECT_TRUE(database.parseData(R"(<database>
<card id="1" title="first"/><label id="2" name="L"/><card id="1" title="second"/>
<ghost id="3"/><record id="999">{}</record><card id="4" title="other"/></database>)"));
    return database;
}

// Adds the id once for each match, so the size of the result is the number of items that carry it.
// names, when given, receives their element names in the same order.
QList<qint32> idsInDocument(const XDatabase &database, qint32 itemId, QStringList *names = nullptr) {
    QList<qint32> ids;
    for (const XItemPtr &item : database.allItems()) {
        if (item->itemId() == itemId) {
            ids << itemId;
            if (names)
                *names << item->element()->name();
        }
    }
    return ids;
}
} // namespace

TEST(DatabaseAdapter, PopulateKeepsTheLaterOfTwoEqualIds) {
    XDatabase database = sample();
    DatabaseAdapter adapter;
    adapter.populateFromDatabase(database);
    // Three card elements give two cards, as both with id 1 share one entry.
    EXPECT_EQ(adapter.allCards().size(), 2);
    EXPECT_EQ(adapter.cardWithId(1)->element()->stringValueForAttributeName(u"title"), QStringLiteral("second"));
    EXPECT_EQ(adapter.labelWithId(2)->name(), QStringLiteral("L"));
    EXPECT_EQ(adapter.allGhosts().size(), 1);
    EXPECT_EQ(adapter.recordWithId(999)->value(), QStringLiteral("{}"));
    EXPECT_FALSE(adapter.cardWithId(2));
    EXPECT_TRUE(adapter.isUsedItemId(3));
    EXPECT_FALSE(adapter.isUsedItemId(5));

    // Filling again replaces the earlier content instead of adding to it, so an empty document
    // clears the adapter.
    adapter.populateFromDatabase(XDatabase());
    EXPECT_FALSE(adapter.isUsedItemId(1));
}

TEST(DatabaseAdapter, PuttingAnItemReplacesEveryKindWithItsId) {
    Clock::setManual(AdapterNow);
    XDatabase database = sample();
    DatabaseAdapter adapter;
    adapter.populateFromDatabase(database);

    // Ids are shared by all kinds: putting a label with id 1 removes both cards with that id from
    // the document, and from the adapter's cards too.
    adapter.putLabel(XLabelBuilder().setItemId(1).setName(QStringLiteral("over")).build(), database);
    QStringList names;
    EXPECT_EQ(idsInDocument(database, 1, &names).size(), 1);
    EXPECT_EQ(names, QStringList{QStringLiteral("label")});
    EXPECT_FALSE(adapter.cardWithId(1));
    EXPECT_EQ(adapter.labelWithId(1)->name(), QStringLiteral("over"));

    adapter.putRecord(XRecordBuilder().setItemId(999).setValue(QStringLiteral("new")).build(), database);
    EXPECT_EQ(idsInDocument(database, 999).size(), 1);
    // The replacement record is found at the end of the document, after card 4, and not in the old
    // record's place.
    EXPECT_EQ(database.allItems().last()->element()->text(), QStringLiteral("new"));
    EXPECT_EQ(adapter.allRecords().size(), 1);
}

TEST(DatabaseAdapter, OfTwoEqualIdsTheNewerStandsForTheItem) {
    XDatabase database;
    // For id 1 the newer stamp, 6 against 4, comes first in the document, so position alone would
    // pick the wrong card. Id 2 has equal stamps, where position does decide.
    ASSERT_TRUE(database.parseData(R"(<database><card id="1" time_stamp="6" title="newer"/>
<card id="1" time_stamp="4" title="older"/><label id="2" time_stamp="3" name="a"/><label id="2" time_stamp="3" name="b"/>
</database>)"));
    DatabaseAdapter adapter;
    adapter.populateFromDatabase(database);
    EXPECT_EQ(adapter.cardWithId(1)->element()->stringValueForAttributeName(u"title"), QStringLiteral("newer"));
    EXPECT_EQ(adapter.labelWithId(2)->name(), QStringLiteral("b")) << "equal stamps: the later one";
}

TEST(DatabaseAdapter, DeletingLeavesAGhostStampedNow) {
    Clock::setManual(AdapterNow);
    XDatabase database = sample();
    DatabaseAdapter adapter;
    adapter.populateFromDatabase(database);

    // A delete for the wrong kind or an unknown id returns false and leaves all six items as they
    // were.
    EXPECT_FALSE(adapter.deleteCardWithId(2, database)); // a label, not a card
    EXPECT_FALSE(adapter.deleteLabelWithId(4, database));
    EXPECT_FALSE(adapter.deleteCardWithId(12345, database));
    EXPECT_EQ(database.allItems().size(), 6);

    EXPECT_TRUE(adapter.deleteCardWithId(1, database));
    QStringList names;
    EXPECT_EQ(idsInDocument(database, 1, &names).size(), 1); // both duplicates gone
    EXPECT_EQ(names, QStringList{QStringLiteral("ghost")});
    // The ghost carries the time of the deletion, not the stamp of the card it replaces.
    EXPECT_EQ(adapter.ghosts().value(1)->timeStamp(), AdapterNow);
    EXPECT_FALSE(adapter.cardWithId(1));

    EXPECT_TRUE(adapter.deleteLabelWithId(2, database));
    EXPECT_FALSE(adapter.labelWithId(2));
    EXPECT_TRUE(adapter.ghosts().contains(2));
}

TEST(DatabaseAdapter, ItemsDoNotFollowLaterDocumentChanges) {
    Clock::setManual(AdapterNow);
    XDatabase database = sample();
    DatabaseAdapter adapter;
    adapter.populateFromDatabase(database);
    XCardPtr kept = adapter.cardWithId(4);

    XCardPtr edited = XCardBuilder(*kept).build();
    // The edit goes straight to the document and bypasses the adapter, so both the pointer kept
    // here and the adapter's own card still show stamp 0. Only the document has the new stamp.
    database.replaceOldItem(*kept, *edited);
    EXPECT_EQ(kept->timeStamp(), 0);
    EXPECT_EQ(adapter.cardWithId(4)->timeStamp(), 0);
    EXPECT_EQ(database.itemsWithName(u"card").last()->timeStamp(), AdapterNow);
}
