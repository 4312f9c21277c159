/*
 * Checks the arithmetic behind the loupe, which magnifies the image around one corner of the crop
 * frame. CornerAfterArrow and CornerNearestGrip choose the corner, and LoupeZoomAfter the
 * magnification. LoupePicture then works out which pixels to show and where the frame line runs,
 * while PlaceLoupe finds a spot for the box in the view, near the point that CornerInView gives
 * for a corner. The functions take points and rectangles and return new ones, so no drawing is
 * needed.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "LoupeGeometry.h"

// GoogleTest prints rectangles through this when a comparison fails, instead of dumping their
// bytes.
static std::ostream& operator<<(std::ostream& out, const TViewRect& r)
{
    return out << "(" << r.Left << ", " << r.Top << ", " << r.Width << " x " << r.Height << ")";
}

namespace {

constexpr TFrameCorner kTopLeft{TFrameSideX::Left, TFrameSideY::Top};
constexpr TFrameCorner kTopRight{TFrameSideX::Right, TFrameSideY::Top};
constexpr TFrameCorner kBottomLeft{TFrameSideX::Left, TFrameSideY::Bottom};
constexpr TFrameCorner kBottomRight{TFrameSideX::Right, TFrameSideY::Bottom};

TEST(LoupeCorner, ArrowsTurnOneAxisAndKeepTheOther)
{
    struct TCase {
        TFrameCorner Previous;
        int Dx, Dy;
        TFrameCorner Expected;
    };
    // Positive Dx means right and positive Dy down; a zero leaves the side on that axis alone. An
    // arrow towards the side already watched changes nothing.
    const TCase cases[] = {
        {kTopLeft, +1, 0, kTopRight},       {kBottomLeft, +1, 0, kBottomRight}, {kBottomRight, -1, 0, kBottomLeft},
        {kTopRight, 0, +1, kBottomRight},   {kBottomRight, 0, -1, kTopRight},   {kTopLeft, 0, -1, kTopLeft},
        {kBottomRight, 0, 0, kBottomRight},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(CornerAfterArrow(c.Previous, c.Dx, c.Dy), c.Expected) << c.Dx << ", " << c.Dy;
}

TEST(LoupeCorner, ADragWatchesTheCornerOfTheQuarterItHolds)
{
    // The halves meet at x 50 and y 30, so 49, 29 is the last point of the top-left quarter.
    const TPoint frame{100, 60};
    EXPECT_EQ(CornerNearestGrip({10, 10}, frame), kTopLeft);
    EXPECT_EQ(CornerNearestGrip({49, 29}, frame), kTopLeft);
    EXPECT_EQ(CornerNearestGrip({50, 30}, frame), kBottomRight);  // the middle counts to the right and bottom
    EXPECT_EQ(CornerNearestGrip({90, 5}, frame), kTopRight);
    EXPECT_EQ(CornerNearestGrip({5, 59}, frame), kBottomLeft);
}

TEST(LoupeZoom, StepsThroughTheListAndStopsAtItsEnds)
{
    EXPECT_EQ(LoupeZoomAfter(1, +1), 2);
    EXPECT_EQ(LoupeZoomAfter(2, +1), 4);
    EXPECT_EQ(LoupeZoomAfter(4, +1), 4);
    EXPECT_EQ(LoupeZoomAfter(4, -1), 2);
    EXPECT_EQ(LoupeZoomAfter(1, -1), 1);
    // The second argument counts places in the list, not just a direction: seven places back from
    // 4 runs off the start and stops at 1.
    EXPECT_EQ(LoupeZoomAfter(4, -7), 1);
    EXPECT_EQ(LoupeZoomAfter(3, +1), 2);  // unknown: counts as the smallest
}

TEST(LoupePicture, SourceAroundTheCornerAndTheLineJustOutsideTheFrame)
{
    // The source is side / zoom pixels wide and centred on the corner. At 400 % it is 4 pixels, so
    // a corner at 10, 20 gives a source from 8, 18. Shown is the source clipped to the image, and
    // ShownOnLoupe is that part in loupe pixels: in the 200 % case 4 of 8 pixels remain and fill 8
    // of the loupe's 16.
    constexpr int side = 16;
    const TPoint image{100, 100};
    // FrameLine is in loupe pixels too. The corner lies at 8, so for a top-left corner the line
    // occupies pixel 7 and runs 9 pixels to the loupe's edge. The one-pixel frame at 400 % covers
    // 8 to 11, which brings the lines at 7 and 12 into view, each 6 long. With the corner outside
    // the image both picture rectangles are empty, yet the line is still given.
    struct TCase {
        const char* Name;
        TPoint Pos, Size;
        TFrameCorner Corner;
        int Zoom;
        TLoupePicture Expected;
    };
    // clang-format off
    const TCase cases[] = {
        {"inside the image, 100 %", {10, 20}, {30, 40}, kTopLeft, 1,
         {{2, 12, 16, 16}, {2, 12, 16, 16}, {0, 0, 16, 16}, {{7, 7, 9, 1}, {7, 7, 1, 9}}}},
        {"the same at 400 %: the corner stays in the middle", {10, 20}, {30, 40}, kTopLeft, 4,
         {{8, 18, 4, 4}, {8, 18, 4, 4}, {0, 0, 16, 16}, {{7, 7, 9, 1}, {7, 7, 1, 9}}}},
        {"against the image's bottom-right corner, 200 %", {60, 50}, {40, 50}, kBottomRight, 2,
         {{96, 96, 8, 8}, {96, 96, 4, 4}, {0, 0, 8, 8}, {{0, 8, 9, 1}, {8, 0, 1, 9}}}},
        {"at the image's top-left corner: grey beyond it", {0, 0}, {30, 40}, kTopLeft, 1,
         {{-8, -8, 16, 16}, {0, 0, 8, 8}, {8, 8, 8, 8}, {{7, 7, 9, 1}, {7, 7, 1, 9}}}},
        {"a one-pixel frame: all four sides", {50, 50}, {1, 1}, kTopLeft, 4,
         {{48, 48, 4, 4}, {48, 48, 4, 4}, {0, 0, 16, 16},
          {{7, 7, 6, 1}, {7, 12, 6, 1}, {7, 7, 1, 6}, {12, 7, 1, 6}}}},
        {"a frame wider than the image, its corner outside", {-50, 0}, {200, 10}, kTopLeft, 1,
         {{-58, -8, 16, 16}, {}, {}, {{7, 7, 9, 1}, {7, 7, 1, 9}}}},
    };
    // clang-format on
    for (const TCase& c : cases) {
        const TLoupePicture got = LoupePicture(c.Pos, c.Size, image, c.Corner, c.Zoom, side);
        EXPECT_EQ(got.Source, c.Expected.Source) << c.Name;
        EXPECT_EQ(got.Shown, c.Expected.Shown) << c.Name;
        EXPECT_EQ(got.ShownOnLoupe, c.Expected.ShownOnLoupe) << c.Name;
        EXPECT_EQ(got.FrameLine, c.Expected.FrameLine) << c.Name;
    }
}

TEST(LoupePicture, AOnePixelNudgeMovesTheLineByTheZoom)
{
    // The source follows the corner, so the line stays put and the pixels move under it.
    for (const int zoom : kLoupeZooms) {
        const TLoupePicture before = LoupePicture({40, 40}, {20, 20}, {100, 100}, kTopLeft, zoom, 192);
        const TLoupePicture after = LoupePicture({41, 40}, {20, 20}, {100, 100}, kTopLeft, zoom, 192);
        EXPECT_EQ(after.Source.Left, before.Source.Left + 1) << zoom;
        EXPECT_EQ(after.FrameLine, before.FrameLine) << zoom;
    }
}

TEST(LoupePlace, OffTheCornerAndInsideTheView)
{
    // The box first goes diagonally outwards from the corner: 300 - 10 - 100 = 190 across and 200
    // - 10 - 120 = 70 down. If that leaves the view it goes diagonally inwards, and if that fails
    // too, inwards on one axis and outwards on the other: from 50, 580 that gives 60 across and
    // 450 down.
    const TPoint view{800, 600}, box{100, 120};
    constexpr int gap = 10;
    struct TCase {
        const char* Name;
        TPoint Corner;
        TFrameCorner Which;
        TViewRect Expected;
    };
    // clang-format off
    const TCase cases[] = {
        {"room away from the frame", {300, 200}, kTopLeft, {190, 70, 100, 120}},
        {"away from a bottom-right corner", {500, 300}, kBottomRight, {510, 310, 100, 120}},
        {"no room outside: into the frame", {50, 40}, kTopLeft, {60, 50, 100, 120}},
        {"into the frame from the bottom right", {750, 550}, kBottomRight, {640, 420, 100, 120}},
        {"neither: over the top edge", {50, 580}, kTopLeft, {60, 450, 100, 120}},
        {"neither: beside the left edge", {750, 50}, kBottomRight, {640, 60, 100, 120}},
    };
    // clang-format on
    for (const TCase& c : cases) {
        const TViewRect placed = PlaceLoupe(view, c.Corner, c.Which, box, gap);
        EXPECT_EQ(placed, c.Expected) << c.Name;
        // Wherever the box ends up, it must not cover the corner that the user is watching.
        EXPECT_FALSE(placed.Contains(c.Corner.X, c.Corner.Y)) << c.Name;
    }
}

TEST(LoupePlace, AViewTooSmallGetsTheMostVisibleBoxPushedIn)
{
    // The box is larger than the view both ways, so it is pinned to 0, 0 and covers the corner;
    // there is no Contains check here for that reason.
    EXPECT_EQ(PlaceLoupe({90, 100}, {40, 50}, kTopLeft, {100, 120}, 10), (TViewRect{0, 0, 100, 120}));
    // Wide enough, too low: the box keeps the corner's side it fits on.
    EXPECT_EQ(PlaceLoupe({400, 100}, {40, 50}, kTopLeft, {100, 120}, 10), (TViewRect{50, 0, 100, 120}));
}

TEST(LoupePlace, CornerPointsAreTheFramesEdgesInTheView)
{
    // The right and bottom corners are position plus size, 10 + 30 = 40 and 20 + 40 = 60, which is
    // just past the frame's last pixel.
    const TViewRect frame{10, 20, 30, 40};
    EXPECT_EQ(CornerInView(frame, kTopLeft), (TPoint{10, 20}));
    EXPECT_EQ(CornerInView(frame, kBottomRight), (TPoint{40, 60}));
    EXPECT_EQ(CornerInView(frame, kTopRight), (TPoint{40, 20}));
    EXPECT_EQ(CornerInView(frame, kBottomLeft), (TPoint{10, 60}));
}

}  // namespace
