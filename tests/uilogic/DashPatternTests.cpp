/*
 * Checks how an outline is cut into dashes, each split into a half of one colour and a half of
 * another. Side() lays the pattern along a horizontal line from the origin, and DashedRectSegments
 * does it for the four sides of a rectangle. A segment reads as start x, start y, end x, end y and
 * colour 0 or 1.
 */
#include <gtest/gtest.h>

#include "DashPattern.h"

namespace {

std::vector<TDashSegment> Side(std::int32_t length, std::int32_t dash, std::int32_t gap)
{
    std::vector<TDashSegment> out;
    AppendSideDashes(out, 0, 0, length, 0, dash, gap);
    return out;
}

}  // namespace

TEST(DashPattern, SideOf100GetsTwoFullDashes)
{
    // clang-format off
    const std::vector<TDashSegment> expected{
        {0, 0, 18, 0, 0}, {18, 0, 36, 0, 1}, {54, 0, 72, 0, 0}, {72, 0, 90, 0, 1}};
    // Dash and gap repeat every 54 pixels, so dashes start at 0 and 54; the next would start at
    // 108, past the end.
    EXPECT_EQ(Side(100, 36, 18), expected);
}

TEST(DashPattern, SideOf70EndsWithAShortDash)
{
    const std::vector<TDashSegment> expected{
        {0, 0, 18, 0, 0}, {18, 0, 36, 0, 1}, {54, 0, 62, 0, 0}, {62, 0, 70, 0, 1}};
    // The second dash has 70 - 54 = 16 pixels left, and the shortened dash is halved again, 8 and
    // 8.
    EXPECT_EQ(Side(70, 36, 18), expected);
}

TEST(DashPattern, SideOf40GetsOneDash)
{
    const std::vector<TDashSegment> expected{{0, 0, 18, 0, 0}, {18, 0, 36, 0, 1}};
    EXPECT_EQ(Side(40, 36, 18), expected);
}

TEST(DashPattern, OddDashGivesTheSecondColourOneMorePixel)
{
    const std::vector<TDashSegment> expected{{0, 0, 2, 0, 0}, {2, 0, 5, 0, 1}};
    // Half of 5 rounds down to 2 for the first colour, which leaves 3 for the second.
    EXPECT_EQ(Side(5, 5, 0), expected);
}

TEST(DashPattern, DashOfTwoIsOnePixelOfEachColour)
{
    const std::vector<TDashSegment> expected{{0, 0, 1, 0, 0}, {1, 0, 2, 0, 1}, {3, 0, 4, 0, 0}, {4, 0, 5, 0, 1}};
    EXPECT_EQ(Side(5, 2, 1), expected);
}

TEST(DashPattern, OnePixelDashStaysVisibleInTheFirstColour)
{
    const std::vector<TDashSegment> expected{{0, 0, 1, 0, 0}, {2, 0, 3, 0, 0}};
    // Half of 1 would round down to nothing, so the single pixel goes to colour 0 and no empty
    // segment is produced.
    EXPECT_EQ(Side(3, 1, 1), expected);
}

TEST(DashPattern, NegativeGapCountsAsNone)
{
    EXPECT_EQ(Side(8, 4, -3), Side(8, 4, 0));
}

TEST(DashPattern, SidesRunClockwiseEachFromItsCorner)
{
    // 11 x 6: sides of 10 and 5 pixels; every side starts its pattern afresh.
    const std::vector<TDashSegment> segments = DashedRectSegments({0, 0, 11, 6}, 100, 0);
    // The dash of 100 is longer than any side, so each side is one shortened dash; the 5-pixel
    // sides split into 2 and 3.
    const std::vector<TDashSegment> expected{
        {0, 0, 5, 0, 0},  {5, 0, 10, 0, 1},  // top, left to right
        {10, 0, 10, 2, 0}, {10, 2, 10, 5, 1},  // right, downwards
        {10, 5, 5, 5, 0},  {5, 5, 0, 5, 1},  // bottom, right to left
        {0, 5, 0, 3, 0},   {0, 3, 0, 0, 1},  // left, upwards
    };
    // clang-format on
    EXPECT_EQ(segments, expected);
}

TEST(DashPattern, NoDashLengthMeansPlainOutline)
{
    EXPECT_TRUE(DashedRectSegments({0, 0, 50, 50}, 0, 18).empty());
    EXPECT_TRUE(DashedRectSegments({0, 0, 50, 50}, -5, 18).empty());
}
