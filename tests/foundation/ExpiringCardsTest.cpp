/*
 * Checks the hash that stands for a set of cards with their stamps, and how it keeps the same
 * warning from being given twice.
 */
#include "foundation/StringUtils.h"
#include "foundation/XParser.h"
#include "storage/ExpiringCardsModel.h"

#include <gtest/gtest.h>

namespace {
XCardPtr card(qint32 itemId, qint64 stamp) {
    return std::make_shared<const XCard>(
        XParser::parse(QStringLiteral(R"(<card id="%1" time_stamp="%2"/>)").arg(itemId).arg(stamp).toUtf8()));
}
} // namespace

TEST(ExpiringCards, HashNamesTheSetOfCardsInTheirVersions) {
    // The cards go in as 20, 3 but are hashed as 3, 20: sorted by number, since as text "20" would
    // come first. This makes the hash independent of the order of the list.
    const QList<XCardPtr> cards{card(20, 5), card(3, 7)};
    EXPECT_EQ(ExpiringCardsModel::cardsHash(cards), StringUtils::md5Hash(QStringLiteral("3=7,20=5,")));
    EXPECT_EQ(ExpiringCardsModel::cardsHash({cards.at(1), cards.at(0)}), ExpiringCardsModel::cardsHash(cards));
    EXPECT_NE(ExpiringCardsModel::cardsHash({card(20, 6), card(3, 7)}), ExpiringCardsModel::cardsHash(cards));
    EXPECT_NE(ExpiringCardsModel::cardsHash({card(20, 5)}), ExpiringCardsModel::cardsHash(cards));
    EXPECT_TRUE(ExpiringCardsModel::cardsHash({}).isEmpty());
}

TEST(ExpiringCards, WarnsOncePerSet) {
    const QList<XCardPtr> cards{card(20, 5)};
    // Returns the hash to remember when a warning is due, and nothing when it equals the
    // remembered one, the first argument is 0 or the list is empty.
    const std::optional<QString> first = ExpiringCardsModel::warningHash(30, cards, QString());
    ASSERT_TRUE(first);
    EXPECT_FALSE(ExpiringCardsModel::warningHash(30, cards, *first));
    EXPECT_FALSE(ExpiringCardsModel::warningHash(0, cards, QString()));
    EXPECT_FALSE(ExpiringCardsModel::warningHash(30, QList<XCardPtr>(), *first));
}
