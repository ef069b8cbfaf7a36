/*
 * Checks how a window width is divided among three panes by two handles that share one set of
 * minimum widths. Each test builds a geometry through one helper, may drag a handle, then reads
 * back handle positions, pane widths or the spare room above the minimums. A handle takes one unit
 * between panes, so the second sits at left plus one plus middle.
 */
#include "mainwindow/SplitGeometry.h"

#include <gtest/gtest.h>

namespace {
// Left, middle and right minimums; the right one caps the second handle at 1000 - 1 - 290 = 709.
const QList<double> minimums{150, 200, 290};

// Only the left and middle widths are passed in; the right pane gets whatever the window width
// leaves.
SplitGeometry split(double width, double left, double middle) {
    SplitGeometry geometry;
    geometry.setWidth(width);
    geometry.setPaneWidths({left, middle}, minimums);
    return geometry;
}
} // namespace

TEST(SplitGeometryTest, WidthsBelowTheMinimumsAreRaised) {
    const SplitGeometry geometry = split(1000, 100, 100);
    EXPECT_EQ(geometry.handle1(), 150);
    // Both requests of 100 are raised: 150 + 1 + 200 = 351.
    EXPECT_EQ(geometry.handle2(), 351);
}

TEST(SplitGeometryTest, PaneWidthsAccountForTheOverlappingHandles) {
    const SplitGeometry geometry = split(1000, 200, 300);
    // The handles stand at 200 and 501, yet the middle pane reports 298 and the right 496, three
    // less than the 301 and 499 between the edges.
    EXPECT_EQ(geometry.paneWidths(), (QList<double>{200, 298, 496}));
    EXPECT_EQ(geometry.leftExtra(), 50);
    EXPECT_EQ(geometry.middleExtra(), 100);
    EXPECT_EQ(geometry.rightExtra(), 1000 - 501 - 1 - 290);
}

TEST(SplitGeometryTest, SavedWidthsRestoreTheSameHandles) {
    const SplitGeometry first = split(1000, 230, 340);
    QVariantList stored;
    for (double width : first.paneWidths())
        stored.append(width);
    // Saved widths are the reported ones, so the middle comes in as 338 and must go back as 340
    // for the second handle to land on 571 again.
    const QList<double> restored = SplitGeometry::widthsFromStored(stored, {200, 300, 450});
    const SplitGeometry second = split(1000, restored.at(0), restored.at(1));
    EXPECT_EQ(second.handle1(), first.handle1());
    EXPECT_EQ(second.handle2(), first.handle2());
}

TEST(SplitGeometryTest, StoredWidthsThatAreNotTwoNumbersFallBack) {
    const QList<double> fallback{200, 300, 450};
    EXPECT_EQ(SplitGeometry::widthsFromStored(QVariant(), fallback), fallback);
    EXPECT_EQ(SplitGeometry::widthsFromStored(QVariantList{250}, fallback), fallback);
    // One bad entry rejects the whole list; the valid 250 is not kept.
    EXPECT_EQ(SplitGeometry::widthsFromStored(QVariantList{250, QStringLiteral("wide")}, fallback), fallback);
    EXPECT_EQ(SplitGeometry::widthsFromStored(QStringLiteral("250,300"), fallback), fallback);
}

TEST(SplitGeometryTest, DraggingTheFirstHandleLeftStopsAtTheLeftMinimum) {
    SplitGeometry geometry = split(1000, 200, 300);
    geometry.dragHandle(1, -30);
    EXPECT_EQ(geometry.handle1(), 170);
    geometry.dragHandle(1, -100);
    EXPECT_EQ(geometry.handle1(), 150);
    geometry.dragHandle(1, -10);
    EXPECT_EQ(geometry.handle1(), 150);
    // The second handle stays put, so the middle pane gains what the left one loses.
    EXPECT_EQ(geometry.handle2(), 501);
}

TEST(SplitGeometryTest, DraggingTheFirstHandleRightPushesTheSecondUntilTheRightMinimum) {
    SplitGeometry geometry = split(1000, 200, 200); // the middle pane starts at its minimum
    geometry.dragHandle(1, 100);
    EXPECT_EQ(geometry.handle1(), 300);
    EXPECT_EQ(geometry.handle2(), 501);
    // The push ends with the second handle at 709 and the first at 508, the middle pane still at
    // its minimum of 200.
    geometry.dragHandle(1, 1000);
    EXPECT_EQ(geometry.rightExtra(), 0);
    EXPECT_EQ(geometry.handle2() - geometry.handle1(), 201);
    const double stopped = geometry.handle1();
    geometry.dragHandle(1, 5);
    EXPECT_EQ(geometry.handle1(), stopped);
}

TEST(SplitGeometryTest, DraggingTheSecondHandleLeftPushesTheFirstUntilTheLeftMinimum) {
    SplitGeometry geometry = split(1000, 250, 200);
    geometry.dragHandle(2, -60);
    EXPECT_EQ(geometry.handle1(), 190);
    EXPECT_EQ(geometry.handle2(), 391);
    // Both handles stop together once left and middle are at their minimums: 150 + 1 + 200 = 351.
    geometry.dragHandle(2, -500);
    EXPECT_EQ(geometry.handle1(), 150);
    EXPECT_EQ(geometry.handle2(), 351);
}

TEST(SplitGeometryTest, DraggingTheSecondHandleRightStopsAtTheRightMinimum) {
    SplitGeometry geometry = split(1000, 200, 300);
    geometry.dragHandle(2, 1000);
    EXPECT_EQ(geometry.handle2(), 1000 - 1 - 290);
    EXPECT_EQ(geometry.handle1(), 200);
    geometry.dragHandle(2, 0);
    EXPECT_EQ(geometry.handle2(), 709);
}
