#include <gtest/gtest.h>

#include "ViewGeometry.h"

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour)
{
    EXPECT_EQ(RoundHalfEven(0.5), 0);
    EXPECT_EQ(RoundHalfEven(1.5), 2);
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(2.5000001), 3);
    EXPECT_EQ(RoundHalfEven(0.67), 1);
}

TEST(ViewLayout, LargeImageIsReducedAndCentredVertically)
{
    const TViewLayout layout = ComputeViewLayout(700, 540, 6000, 4000);
    EXPECT_NEAR(layout.Scale, 0.1166666, 1e-6);
    EXPECT_EQ(layout.Picture, (TViewRect{0, 36, 700, 467}));
    // Position and size of the frame are rounded separately.
    EXPECT_EQ(FrameRectInView(layout, 1500, 1000, 3000, 2000), (TViewRect{175, 153, 350, 233}));
}

TEST(ViewLayout, SmallImageIsEnlarged)
{
    const TViewLayout layout = ComputeViewLayout(700, 540, 100, 50);
    EXPECT_DOUBLE_EQ(layout.Scale, 7.0);
    EXPECT_EQ(layout.Picture, (TViewRect{0, 95, 700, 350}));
}

TEST(ViewLayout, OddRemainderTruncatesTheOffset)
{
    // 3 spare pixels: the offset is 1, not 2.
    const TViewLayout layout = ComputeViewLayout(103, 100, 100, 100);
    EXPECT_EQ(layout.Picture, (TViewRect{1, 0, 100, 100}));
}

TEST(ViewLayout, NoBitmapGivesNoScale) { EXPECT_EQ(ComputeViewLayout(700, 540, 0, 10).Scale, 0.0); }

TEST(Drag, GripOffsetAndNewPosition)
{
    // Held 10 view pixels right of and 5 below the frame's corner at scale 0.5.
    const TViewRect frame{40, 60, 100, 100};
    EXPECT_EQ(DragOffsetInFrame(frame, 0.5, 50, 65), (TImageOffset{20, 10}));
    // Mouse at (200, 100) with the picture at (0, 36).
    EXPECT_EQ(DraggedFramePosition(200, 0, 0.5, 20, 100000), 380);
    EXPECT_EQ(DraggedFramePosition(100, 36, 0.5, 10, 100000), 118);
}

TEST(Drag, LimitsApplyUpperFirstThenZero)
{
    EXPECT_EQ(DraggedFramePosition(1000, 0, 1.0, 0, 300), 300);
    EXPECT_EQ(DraggedFramePosition(-50, 0, 1.0, 0, 300), 0);
    // A frame wider than the image: the negative upper limit loses to 0.
    EXPECT_EQ(DraggedFramePosition(10, 0, 1.0, 0, -500), 0);
}

TEST(Arrow, LimitsApplyZeroFirstThenUpper)
{
    struct Case {
        std::int64_t wanted;
        std::int32_t upper;
        std::int32_t expected;
    };
    // clang-format off
    const Case cases[] = {
        {-1, 100, 0},     // Shift+Left from 3 by 4
        {101, 100, 100},  // at the right limit
        {50, 100, 50},
        {1, -500, -500},  // frame wider than the image: the negative limit wins
        {-501, -500, 0},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(ArrowFramePosition(c.wanted, c.upper), c.expected) << c.wanted << " " << c.upper;
}
