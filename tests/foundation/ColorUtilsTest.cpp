/*
 * Pins how packed RGB numbers and hex strings become a QColor, and which strings are refused.
 */
#include "foundation/ColorUtils.h"

#include <gtest/gtest.h>

TEST(ColorUtils, ColorWithRgbSplitsTheBytes) {
    const QColor color = ColorUtils::colorWithRgb(0xFF123456);
    EXPECT_EQ(color.red(), 0x12);
    EXPECT_EQ(color.green(), 0x34);
    EXPECT_EQ(color.blue(), 0x56);
    EXPECT_EQ(color.alpha(), 255);
    EXPECT_EQ(ColorUtils::lightTextColor(), QColor(0xDD, 0xDD, 0xDD));
    EXPECT_EQ(ColorUtils::darkTextColor(), QColor(0x22, 0x22, 0x22));
}

TEST(ColorUtils, ColorWithRgbStringCases) {
    struct Case {
        const char *text;
        std::optional<quint32> rgb;
    };
    // The prefix may be "#", "0x" in either case, or absent. Digits are read up to the first that
    // is not hex, so "#12zz" gives 0x12, but text that starts with a wrong character is refused.
    // Short forms are plain numbers: "#abc" is 0x000ABC, not the doubled AABBCC of CSS.
    const Case cases[] = {
        {"#FF0000", 0xFF0000u},
        {"0XFF0000", 0xFF0000u},
        {"0xff0000", 0xFF0000u},
        {"FF0000", 0xFF0000u},
        {"#", 0u},
        {"0x", 0u},
        {"", 0u},
        {"#abc", 0x000ABCu},
        {"#12zz", 0x12u},
        {"zz", std::nullopt},
        {"#gg", std::nullopt},
        {"# ", std::nullopt},
        {"#FFFFFFFFFF", 0xFFFFFFu}, // overflow saturates, only the low 24 bits count
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto color = ColorUtils::colorWithRgbString(QString::fromLatin1(c.text));
        // Asserted first, since the value is dereferenced below.
        ASSERT_EQ(color.has_value(), c.rgb.has_value());
        if (c.rgb) {
            EXPECT_EQ(*color, ColorUtils::colorWithRgb(*c.rgb));
        }
    }
}

TEST(ColorUtils, TintColorIsThePaletteHighlight) {
    // The highlight depends on the running palette, so no exact colour can be expected.
    EXPECT_TRUE(ColorUtils::tintColor().isValid());
}
