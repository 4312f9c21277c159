/*
 * Pins down the arithmetic behind the frame size fields: showing a ratio, deriving one side from
 * the other, and keeping position and orientation sensible when the size, image or template
 * changes. The checks call free functions with plain numbers, so rounding direction and edge
 * clamping are visible in each expected value.
 */
#include <gtest/gtest.h>

#include "FrameSize.h"

TEST(RatioText, ShowsFiveDecimalsWithTheRegionalSeparator)
{
    struct Case {
        int width, height;
        const char* text;
        // True when five decimals cannot hold the ratio: 1687 / 1125 = 1.499555... is shown as
        // 1.49956, while 1.5 is exact. Trailing zeros are dropped, so 4 / 1 reads "4".
        bool inexact;
    };
    // clang-format off
    const Case cases[] = {
        {9000, 6000, "1.5", false}, {6000, 4000, "1.5", false}, {1687, 1125, "1.49956", true},
        {4535, 3024, "1.49967", true}, {1, 3, "0.33333", true}, {4, 1, "4", false},
    };
    // clang-format on
    for (const Case& c : cases) {
        const long double ratio = static_cast<long double>(c.width) / c.height;
        EXPECT_EQ(RatioText(ratio, "."), c.text) << c.width << "x" << c.height;
        // The scale of 100000 matches the five decimals shown, so the flag and the text agree
        // about what was rounded.
        EXPECT_EQ(IsInexactRatio(ratio, 100000), c.inexact) << c.width << "x" << c.height;
    }
    EXPECT_EQ(RatioText(1.5L, ","), "1,5");
}

TEST(LockedSide, RoundsHalvesToEvenAndKeepsTheFieldRange)
{
    EXPECT_EQ(LockedHeightForWidth(4500, 1.5L), 3000);
    EXPECT_EQ(LockedHeightForWidth(1, 1.5L), 1);  // round(0.67)
    EXPECT_EQ(LockedWidthForHeight(3000, 1.5L), 4500);
    EXPECT_EQ(LockedHeightForWidth(5, 2.0L), 2);  // 2.5 to even
    EXPECT_EQ(LockedHeightForWidth(7, 2.0L), 4);  // 3.5 to even
    // The product is far beyond a 32-bit int, so the result stops at the largest value instead of
    // overflowing.
    EXPECT_EQ(LockedWidthForHeight(2147483647, 1000.0L), 2147483647);
}

TEST(ResizeAboutCentre, KeepsTheCentreAndStaysInside)
{
    // The old centre is 500 + 1000 / 2 = 1000, and half the new size is 600, which gives 400.
    EXPECT_EQ(PositionAfterResize(500, 1000, 1200, 6000), 400);    // centre stays at 1000
    EXPECT_EQ(PositionAfterResize(4900, 1000, 1200, 6000), 4800);  // pushed left by the right edge
    // Keeping the centre at 500 would start the frame at -100, so it is held at the left edge.
    EXPECT_EQ(PositionAfterResize(0, 1000, 1200, 6000), 0);
    EXPECT_EQ(PositionAfterResize(0, 1000, 7000, 6000), 0);   // larger than the image: left edge
    EXPECT_EQ(PositionAfterResize(123, 1000, 1200, 0), 123);  // no image: stays
}

TEST(FitToImage, TurnsTheFrameToTheImageAndCentresIt)
{
    // Turning is wanted only when one rectangle is upright and the other lies flat; a square on
    // either side never asks for it.
    EXPECT_TRUE(FrameNeedsTurning(4000, 6000, 9000, 6000));
    EXPECT_TRUE(FrameNeedsTurning(6000, 4000, 6000, 9000));
    EXPECT_FALSE(FrameNeedsTurning(6000, 4000, 9000, 6000));
    EXPECT_FALSE(FrameNeedsTurning(5000, 5000, 9000, 6000));  // square image
    EXPECT_FALSE(FrameNeedsTurning(4000, 6000, 5000, 5000));  // square frame
    // Half of 5000 - 6000: a negative start means the frame overhangs the image equally on both
    // sides.
    EXPECT_EQ(CentredPosition(5000, 6000), -500);
    EXPECT_EQ(CentredPosition(7000, 9000), -1000);
    EXPECT_EQ(CentredPosition(7001, 9000), -999);  // truncates toward zero
}

TEST(Templates, UprightImageTurnsALandscapeTemplateOnly)
{
    EXPECT_EQ(TemplateFieldSizes(9000, 6000, 4000, 6000), (TFieldSizes{6000, 9000}));
    EXPECT_EQ(TemplateFieldSizes(9000, 6000, 6000, 4000), (TFieldSizes{9000, 6000}));
    // A template that is already upright is not turned again for an upright image.
    EXPECT_EQ(TemplateFieldSizes(6000, 9000, 6000, 4000), (TFieldSizes{6000, 9000}));
    EXPECT_EQ(TemplateFieldSizes(9000, 6000, 0, 0), (TFieldSizes{9000, 6000}));  // no image
    EXPECT_TRUE(FieldsHoldTemplate(9000, 6000, 9000, 6000));
    // Either orientation counts as the same template, but the sizes must match exactly: one pixel
    // more fails below.
    EXPECT_TRUE(FieldsHoldTemplate(6000, 9000, 9000, 6000));
    EXPECT_FALSE(FieldsHoldTemplate(9001, 6000, 9000, 6000));
}
