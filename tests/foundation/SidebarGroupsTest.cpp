/*
 * Checks two lookups behind the sidebar and list order: groups found by id, whose expanded state
 * lives in the standard defaults, and sort values found by position.
 */
#include "foundation/MGroupFactory.h"
#include "foundation/SortingSet.h"
#include "foundation/StringUtils.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

TEST(SidebarGroups, ExpandedUntilToggledAndStoredUnderTheGroupKey) {
    const MGroupPtr labels = MGroupFactory::groupWithId(QStringLiteral("labels"));
    ASSERT_TRUE(labels);
    EXPECT_TRUE(labels->isExpanded());
    labels->setIsExpanded(false);
    EXPECT_FALSE(UserDefaults::standard().object(QStringLiteral("labels_expanded2")).toBool());
    // A second lookup sees the collapsed state, so it does not depend on the caller holding the
    // first group.
    EXPECT_FALSE(MGroupFactory::groupWithId(QStringLiteral("labels"))->isExpanded());
    EXPECT_EQ(MGroupFactory::groupWithId(QStringLiteral("security"))->icon(), QStringLiteral("security_group"));
    // This id gives no group from the factory, although the kind can be built directly, and then
    // has no icon.
    EXPECT_FALSE(MGroupFactory::groupWithId(QStringLiteral("_main_database_group")));
    EXPECT_FALSE(MGroup(MGroup::Kind::MainDatabase).icon());
}

TEST(SortingSet, ValuesByPosition) {
    EXPECT_EQ(SortingSet::values().size(), 8);
    EXPECT_EQ(SortingSet::valueAtIndex(7), QStringLiteral("size_desc"));
    EXPECT_FALSE(SortingSet::valueAtIndex(8));
    // Positions run from 0 to 7; either side gives an empty result.
    EXPECT_FALSE(SortingSet::valueAtIndex(-1));
    EXPECT_EQ(SortingSet::indexOfValue(QStringLiteral("modified_desc")), 3);
    // A bare prefix of title_asc is not a match.
    EXPECT_EQ(SortingSet::indexOfValue(QStringLiteral("title")), StringUtils::notFound);
    EXPECT_EQ(SortingSet::names().size(), 8);
}
