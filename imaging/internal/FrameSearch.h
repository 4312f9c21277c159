#pragma once
// The coarse search for the film frame on the brightness grid: the four
// edges that best enclose the scan's middle with film base of one level
// outside them and picture on one side of that level inside.
#include <array>
#include <cstdint>

#include "FrameDecline.h"
#include "FrameGrid.h"
#include "Point.h"

// Sides in the order the views of the grid are built; each side is searched
// as the left edge of its own view, so all four share one piece of code.
enum TFrameSide : std::int32_t { fsLeft = 0, fsTop = 1, fsRight = 2, fsBottom = 3 };

// The two sides across a side, nearer its border's start first: a side runs between them.
struct TSidesAcross {
    TFrameSide Near, Far;
};
inline TSidesAcross SidesAcross(TFrameSide side)
{
    return side == fsLeft || side == fsRight ? TSidesAcross{fsTop, fsBottom} : TSidesAcross{fsLeft, fsRight};
}

struct TCoarseFrame {
    bool Found = false;
    TFrameDecline Reason = TFrameDecline::None;
    // Per side: the grid boundary counted from that side's border inward
    // (the edge lies between cells Boundary-1 and Boundary of the view).
    std::array<std::int32_t, 4> Boundary{};
    std::int32_t Polarity = 0;  // +1: the picture is brighter than the film base beside it
};

// The grid seen from each side, so that side is the view's left edge.
struct TSideViews {
    std::array<TCoarseGrid, 4> View;
    std::int32_t Width = 0, Height = 0;  // the image's size in pixels
};
TSideViews BuildSideViews(const TCoarseGrid& grid, std::int32_t width, std::int32_t height);

// The pixel boundary (counted from the side's border) of a grid boundary.
std::int32_t PixelBoundary(const TCoarseGrid& view, std::int32_t boundary);

TCoarseFrame SearchCoarseFrame(const TSideViews& views, TPoint frameSize);
