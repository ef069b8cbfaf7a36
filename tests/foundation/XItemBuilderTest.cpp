/*
 * These tests check how builders stamp, sanitise and hand out items such as labels, cards, records
 * and ghosts. Time comes from a manual clock that is reset before each test, so expected stamps
 * can be written as exact numbers. A build takes the existing element, fills in a missing creation
 * time and moves the modification stamp forward, and the finished item must not change when the
 * builder is used again. The last tests look at comparison, descriptions, cloning and reading one
 * item from several threads.
 */
#include "foundation/XCard.h"
#include "foundation/XCardBuilder.h"
#include "foundation/XGhostBuilder.h"
#include "foundation/XLabelBuilder.h"
#include "foundation/XParser.h"
#include "foundation/XRecordBuilder.h"
#include "platform/Clock.h"
#include "support/EnumPrinters.h"

#include <gtest/gtest.h>
#include <limits>
#include <thread>

namespace {
// The manual clock starts here in each test, in milliseconds, and the expected stamps are written
// relative to it.
constexpr qint64 T = 1700000000000LL;

class XItemBuilderTest : public ::testing::Test {
protected:
    // Runs before each test, so a test that advances the clock cannot shift the stamps of the next
    // one.
    void SetUp() override { Clock::setManual(T); }
};

XElementPtr element(const QByteArray &xml) {
    return XParser::parse(xml);
}

// The default of -1 keeps a missing attribute apart from one that is stored as 0.
qint64 attributeLong(const XItem &item, QStringView name) {
    return item.element()->longValueForAttributeName(name, -1);
}
} // namespace

TEST_F(XItemBuilderTest, NewItemWithIdIsStampedNow) {
    XLabelPtr label = XLabelBuilder().setItemId(1234).setName(QStringLiteral("Work")).build();
    EXPECT_EQ(label->itemId(), 1234);
    EXPECT_EQ(label->firstStamp(), T);
    EXPECT_EQ(label->timeStamp(), T);
    EXPECT_EQ(label->name(), QStringLiteral("Work"));

    XGhostPtr ghost = XGhostBuilder().build(); // no id: creation time is the first stamp
    EXPECT_EQ(attributeLong(*ghost, u"first_stamp"), T);
    EXPECT_EQ(ghost->itemId(), 0);
}

// A build uses the clock unless the old stamp plus 2 is later, so stamps grow even when the clock
// stands still or lags behind. The label here is an hour ahead and goes up by 2 with each build.
// Once the clock has advanced by 10, T + 10 is later than T + 4 and the clock's time is used
// again.
TEST_F(XItemBuilderTest, AStampAheadOfTheClockStillGrows) {
    XLabel future(element("<label id=\"5\" time_stamp=\"1700003600000\"/>"));
    XLabelPtr once = XLabelBuilder(future).build();
    EXPECT_EQ(once->timeStamp(), 1700003600002LL);
    XLabelPtr twice = XLabelBuilder(*once).build();
    EXPECT_EQ(twice->timeStamp(), 1700003600004LL);

    XLabelPtr first = XLabelBuilder().setItemId(6).build();
    XLabelPtr sameMillisecond = XLabelBuilder(*first).build();
    EXPECT_EQ(sameMillisecond->timeStamp(), T + 2);

    Clock::advance(10);
    EXPECT_EQ(XLabelBuilder(*sameMillisecond).build()->timeStamp(), T + 10);
}

// Adding 2 to these stamps would overflow a signed 64-bit number, so the result stays at the
// maximum. The third stamp does not fit to begin with and is already clamped when it is read.
TEST_F(XItemBuilderTest, AStampAtTheTopOfTheRangeStaysThere) {
    for (const char *stamp : {"9223372036854775806", "9223372036854775807", "99999999999999999999"}) {
        XLabel label(element(QStringLiteral("<label id=\"5\" time_stamp=\"%1\"/>").arg(QLatin1String(stamp)).toUtf8()));
        EXPECT_EQ(XLabelBuilder(label).build()->timeStamp(), std::numeric_limits<qint64>::max()) << stamp;
    }
}

// The creation time is taken from first_stamp, then prev_stamp, then time_stamp, and is 0 if none
// exists. A build writes the result into first_stamp. It must be worked out from the old
// time_stamp: after that is replaced with the current time, the card stamped 2000 would appear to
// have been created now.
TEST_F(XItemBuilderTest, FirstStampFallsBackToPrevStampAndKeepsIt) {
    XItem legacy(element(R"(<card id="1" prev_stamp="1000" time_stamp="2000"/>)"));
    EXPECT_EQ(legacy.firstStamp(), 1000);
    XItemPtr built = XItemBuilder(legacy).build();
    EXPECT_EQ(attributeLong(*built, u"first_stamp"), 1000);
    EXPECT_EQ(attributeLong(*built, u"prev_stamp"), 1000);
    EXPECT_EQ(built->timeStamp(), T);

    XItem stampedOnly(element(R"(<card id="1" time_stamp="2000"/>)"));
    EXPECT_EQ(stampedOnly.firstStamp(), 2000);
    EXPECT_EQ(attributeLong(*XItemBuilder(stampedOnly).build(), u"first_stamp"), 2000);

    XItem bare(element("<card/>"));
    EXPECT_EQ(bare.firstStamp(), 0);
}

// A first_stamp of 0 counts as missing, so the first explicit stamp fills it with 5000. The second
// call finds it set and changes only time_stamp.
TEST_F(XItemBuilderTest, ExplicitStampFillsFirstStampOnlyWhenMissing) {
    XItemBuilder builder(*element(R"(<card first_stamp="0"/>)"));
    builder.setTimeStamp(5000);
    EXPECT_EQ(builder.element().longValueForAttributeName(u"first_stamp", -1), 5000);
    builder.setTimeStamp(6000);
    EXPECT_EQ(builder.element().longValueForAttributeName(u"first_stamp", -1), 5000);
    EXPECT_EQ(builder.element().longValueForAttributeName(u"time_stamp", -1), 6000);
}

// Giving a card another id makes it a new item, so its creation time becomes the current time and
// the old value of 10 is not carried over.
TEST_F(XItemBuilderTest, NewIdRestartsTheCreationTime) {
    XCard card(element(R"(<card id="1" first_stamp="10" time_stamp="20"/>)"));
    XCardPtr duplicate = XCardBuilder(card).setItemId(2).build();
    EXPECT_EQ(duplicate->itemId(), 2);
    EXPECT_EQ(duplicate->firstStamp(), T);
}

// One builder produces both records. The second build keeps the id set earlier, and the first
// record keeps its own value.
TEST_F(XItemBuilderTest, BuiltItemsNeverChangeAfterwards) {
    XRecordBuilder builder;
    XRecordPtr first = builder.setItemId(999).setValue(QStringLiteral("one")).build();
    XRecordPtr second = builder.setValue(QStringLiteral("two")).build();
    EXPECT_EQ(first->value(), QStringLiteral("one"));
    EXPECT_EQ(second->value(), QStringLiteral("two"));
    EXPECT_EQ(second->itemId(), 999);
}

TEST_F(XItemBuilderTest, UserTextIsSanitised) {
    EXPECT_EQ(XRecordBuilder().setValue(std::nullopt).build()->value(), QString());
    // Tab, carriage return and line feed are kept, while other control characters turn into a
    // space, including the embedded null character in the name below.
    EXPECT_EQ(XRecordBuilder().setValue(QStringLiteral("a\u0001b\tc\r\n")).build()->value(),
              QStringLiteral("a b\tc\r\n"));
    EXPECT_EQ(XLabelBuilder().setName(QStringLiteral("x\u0000y")).build()->name(), QStringLiteral("x y"));
    // Type names and colours are vocabulary, written as given.
    XLabelPtr label = XLabelBuilder().setColor(QStringLiteral("red")).setType(QStringLiteral("web_accounts")).build();
    EXPECT_EQ(label->color(), QStringLiteral("red"));
    EXPECT_EQ(label->type(), QStringLiteral("web_accounts"));
    EXPECT_FALSE(label->isPinToTop());
    EXPECT_TRUE(XLabelBuilder(*label).setPinToTop(true).build()->isPinToTop());
}

// Items of different kinds are equal when id and time stamp agree, whatever else they hold. A
// later stamp on the same id makes them differ.
TEST_F(XItemBuilderTest, EqualityIsIdAndStampWhateverTheKind) {
    XLabel label(element(R"(<label id="3" time_stamp="50" name="L"/>)"));
    XCard card(element(R"(<card id="3" time_stamp="50" title="C"/>)"));
    XCard later(element(R"(<card id="3" time_stamp="51"/>)"));
    EXPECT_TRUE(label.isEqual(card));
    EXPECT_FALSE(card.isEqual(later));
}

// The description gives the class name, the quoted name if there is one, and the id. The nicer
// form of a label uses a readable word and leaves out the id, while a ghost still shows its class
// name and id.
TEST_F(XItemBuilderTest, Descriptions) {
    XLabel label(element(R"(<label id="3" name="Home"/>)"));
    EXPECT_EQ(label.description(), QStringLiteral("XLabel 'Home' #3"));
    EXPECT_EQ(label.niceDescription(), QStringLiteral("Label: 'Home'"));
    EXPECT_EQ(XGhost(element(R"(<ghost id="4"/>)")).niceDescription(), QStringLiteral("XGhost #4"));
    EXPECT_EQ(XRecord(element(R"(<record id="999"/>)")).description(), QStringLiteral("XRecord #999"));
}

// The kind follows the type asked for, not that of the source object, which was a plain item
// around the same label element.
TEST_F(XItemBuilderTest, CloneKeepsTheElementAndChangesTheKind) {
    XItem plain(element(R"(<label id="8" name="N"/>)"));
    XLabelPtr label = XItem::cloneItem<XLabel>(plain);
    EXPECT_EQ(label->kind(), XItem::Kind::Label);
    EXPECT_EQ(label->name(), QStringLiteral("N"));
}

TEST_F(XItemBuilderTest, ItemsAreReadFromManyThreads) {
    XLabel label(element(R"(<label id="77" time_stamp="9" name="shared" pin_to_top="true"/>)"));
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 8; ++t) {
        // The lambda captures the label and the counter by reference, so both must outlive the
        // threads; joining below ensures that. The counter is atomic because several threads may
        // raise it at once.
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                if (label.itemId() != 77 || label.timeStamp() != 9 || label.name() != u"shared" || !label.isPinToTop())
                    ++failures;
                // Each thread discards the cached values four times during its 2000 rounds, so
                // reads overlap with the cache being dropped and filled again. Every read must
                // still return the right values.
                if (i % 500 == 0)
                    label.cache().discard();
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
}
