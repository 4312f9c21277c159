/*
 * Checks how turns and mirrors are followed in two ways: TImageTransformState sums up a sequence
 * of steps as a net rotation and a mirror count, and TransformFrame carries a frame's size and
 * position through a single step.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ImageTransform.h"

namespace {

TImageTransformState After(std::initializer_list<TTransformType> steps)
{
    TImageTransformState state;
    for (TTransformType t : steps)
        state.Apply(t);
    return state;
}

// The state reads as the mirrors first, then a clockwise turn by NetRotation. A mirror after a
// turn therefore replaces the angle by 360 minus it: cw, mirror, ccw, mirror goes 90, 270, 180,
// 180. Inversion moves no pixel and does not count.
TEST(TransformState, CountsTurnsAndMirrors)
{
    struct TCase {
        const char* Name;
        std::vector<TTransformType> Steps;
        int Rotation;
        bool Original;
    };
    const TCase cases[] = {
        {"nothing", {}, 0, true},
        {"one clockwise", {tt90CW}, 90, false},
        {"four clockwise", {tt90CW, tt90CW, tt90CW, tt90CW}, 0, true},
        {"clockwise then anticlockwise", {tt90CW, tt90CCW}, 0, true},
        {"anticlockwise", {tt90CCW}, 270, false},
        {"two half turns", {tt180, tt180}, 0, true},
        {"one mirror", {ttFlipH}, 0, false},
        {"two mirrors", {ttFlipH, ttFlipH}, 0, true},
        {"inversion", {ttInvert, ttInvert, ttInvert}, 0, true},
        {"half turn and inversion", {tt180, ttInvert}, 180, false},
        // A turn, a mirror, the same turn and a mirror put every pixel back.
        {"cw, mirror, cw, mirror", {tt90CW, ttFlipH, tt90CW, ttFlipH}, 0, true},
        // A turn, a mirror, the opposite turn and a mirror is a half turn.
        {"cw, mirror, ccw, mirror", {tt90CW, ttFlipH, tt90CCW, ttFlipH}, 180, false},
        {"mirror then cw", {ttFlipH, tt90CW}, 90, false},
        {"cw then mirror", {tt90CW, ttFlipH}, 270, false},
    };
    for (const TCase& c : cases) {
        TImageTransformState state;
        for (TTransformType t : c.Steps)
            state.Apply(t);
        EXPECT_EQ(state.NetRotation, c.Rotation) << c.Name;
        EXPECT_EQ(state.IsOriginalOrientation(), c.Original) << c.Name;
    }
}

TEST(TransformState, ResetAndUnknownValues)
{
    TImageTransformState state = After({tt90CW, ttFlipH});
    // A value that is no known transform must leave the state as it was.
    state.Apply(TTransformType(9));
    EXPECT_EQ(state.NetRotation, 270);
    EXPECT_EQ(state.FlipHCount, 1);
    state.Reset();
    EXPECT_EQ(state.NetRotation, 0);
    EXPECT_EQ(state.FlipHCount, 0);

    state.FlipHCount = 0x7FFFFFFF;  // odd
    // Adding one to this count would overflow an int, yet the result must still read as an even
    // number of mirrors.
    state.Apply(ttFlipH);
    EXPECT_TRUE(state.IsOriginalOrientation());
}

// A clockwise turn makes the distance from the bottom the new left, 800 - 20 - 50 = 730, and the
// old left the new top. A half turn gives 1000 - 10 - 100 = 890 and 730.
TEST(TransformFrame, FollowsThePixels)
{
    struct TCase {
        TTransformType Type;
        TPoint Size, Pos;
    };
    // 100 x 50 at (10, 20) in a 1000 x 800 image.
    const TCase cases[] = {
        {tt90CW, {50, 100}, {730, 10}},
        {tt90CCW, {50, 100}, {20, 890}},
        {tt180, {100, 50}, {890, 730}},
        {ttFlipH, {100, 50}, {890, 20}},
    };
    for (const TCase& c : cases) {
        TPoint size{-1, -1}, pos{-1, -1};
        TransformFrame(c.Type, {100, 50}, {10, 20}, 1000, 800, size, pos);
        EXPECT_EQ(size, c.Size) << int(c.Type);
        EXPECT_EQ(pos, c.Pos) << int(c.Type);
    }
}

TEST(TransformFrame, InversionLeavesOutputsAlone)
{
    // Four different values, so that a swap or a partial write would show.
    TPoint size{-1, -2}, pos{-3, -4};
    TransformFrame(ttInvert, {100, 50}, {10, 20}, 1000, 800, size, pos);
    EXPECT_EQ(size, (TPoint{-1, -2}));
    EXPECT_EQ(pos, (TPoint{-3, -4}));
}

TEST(TransformFrame, FrameLargerThanImageIsNotClamped)
{
    TPoint size, pos;
    TransformFrame(tt90CW, {300, 200}, {0, 0}, 100, 100, size, pos);
    EXPECT_EQ(size, (TPoint{200, 300}));
    // The left is 100 - 0 - 200 = -100, kept negative.
    EXPECT_EQ(pos, (TPoint{-100, 0}));

    // Values at the 32-bit limits saturate instead of wrapping.
    TransformFrame(tt180, {0, 0x7FFFFFFF}, {-0x7FFFFFFF, 0}, 0x7FFFFFFF, 0x7FFFFFFF, size, pos);
    EXPECT_EQ(pos, (TPoint{0x7FFFFFFF, 0}));
    TransformFrame(ttFlipH, {0x7FFFFFFF, 1}, {0x7FFFFFFF, 0}, 0, 1, size, pos);
    // 0 - 0x7FFFFFFF - 0x7FFFFFFF is below the range, so the lowest int is expected.
    EXPECT_EQ(pos.X, -0x7FFFFFFF - 1);
}

}  // namespace
