/*
 * Checks the values behind two kinds of icon: the colour, letter and logo that stand for a
 * database, and the rectangles a website image fills inside a card's icon. The tests build small
 * values by hand and compare what is computed from them, so no window and no open database is
 * needed.
 */
#include "mainwindow/DatabaseIconModel.h"

#include "foundation/ColorUtils.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(DatabaseIconModelTest, AnExtraDatabaseKeepsItsColourAndTheMainOneTakesTheAccent) {
    const DatabaseIconModel work(QStringLiteral("Work"), false, QStringLiteral("dropbox_logo"));
    EXPECT_EQ(work.backgroundColor(), DatabaseIconModel::colorForName(QStringLiteral("Work")));
    EXPECT_EQ(work.letter(), QStringLiteral("W"));
    EXPECT_EQ(work.cloudLogo(), QStringLiteral("dropbox_logo"));
    EXPECT_EQ(work.foregroundColor(), QColor(Qt::white));
    // A fixed digest, not the process-seeded hash: the same colour on every run.
    EXPECT_EQ(DatabaseIconModel::colorForName(QStringLiteral("Work")).rgb(),
              DatabaseIconModel::colorForName(QString::fromUtf8("Wor") + QStringLiteral("k")).rgb());

    const DatabaseIconModel main(QStringLiteral("Work"), true, QString());
    EXPECT_EQ(main.backgroundColor(), ColorUtils::tintColor());
}

TEST(DatabaseIconModelTest, NamesSpreadOverTheSixteenOpaqueColours) {
    // The set keeps distinct colours, so the count fails both when one of the sixteen is not
    // reached by 200 names and when a seventeenth appears.
    QSet<QRgb> colors;
    for (int i = 0; i < 200; ++i) {
        const QColor color = DatabaseIconModel::colorForName(QStringLiteral("db %1").arg(i));
        EXPECT_EQ(color.alpha(), 255);
        colors.insert(color.rgb());
    }
    EXPECT_EQ(colors.size(), 16);
}

TEST(DatabaseIconModelTest, TheLetterIsTheFirstCharacterWholeOrNone) {
    // These four bytes are one character but two QChars in a QString; taking the first QChar alone
    // would leave half a surrogate pair.
    EXPECT_EQ(DatabaseIconModel(QString::fromUtf8("\xF0\x9F\x94\x91 Keys"), false, QString()).letter(),
              QString::fromUtf8("\xF0\x9F\x94\x91"));
    EXPECT_EQ(DatabaseIconModel(QString(), false, QString()).letter(), QString());
}

#include "mainwindow/CardIconState.h"

TEST(CardIconStateTest, WebsiteIconGeometryFollowsTheWidth) {
    WebsiteIcon icon;
    icon.image = QImage(48, 48, QImage::Format_ARGB32);
    EXPECT_TRUE(CardIconState::isHiresIcon(icon));
    icon.image = QImage(47, 47, QImage::Format_ARGB32);
    EXPECT_FALSE(CardIconState::isHiresIcon(icon));
    // A 96-pixel image on a 2x screen is 48 points wide.
    icon.image = QImage(96, 96, QImage::Format_ARGB32);
    icon.image.setDevicePixelRatio(2);
    EXPECT_TRUE(CardIconState::isHiresIcon(icon));

    const QRectF bounds(0, 0, 32, 32);
    EXPECT_EQ(CardIconState::hiresImageRect(bounds, false), bounds);
    // A tenth of 32 is 3.2, rounded up to 4 on both sides, which leaves 32 - 8 = 24.
    EXPECT_EQ(CardIconState::hiresImageRect(bounds, true), QRectF(4, 4, 24, 24)); // ceil(3.2)
    EXPECT_EQ(CardIconState::lowresImageRect(bounds), QRectF(8, 8, 16, 16));
}
