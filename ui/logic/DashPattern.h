#pragma once
// The focused crop frame: every side, clockwise from its start corner, is cut
// into dashes of one length with gaps between them; each dash is a half in
// the first colour followed by a half in the second.
#include <cstdint>
#include <vector>

#include "ViewGeometry.h"

// A straight run of pixels from (X0, Y0) up to but not including (X1, Y1).
struct TDashSegment {
    std::int32_t X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    int Colour = 0;  // 0 first colour, 1 second colour
    friend bool operator==(const TDashSegment&, const TDashSegment&) = default;
};

// One side's dashes from (x0, y0) towards (x1, y1). dashLength must be
// positive; a negative gap counts as 0. A dash of one pixel shows that pixel
// in the first colour, so even the shortest dash stays visible.
void AppendSideDashes(std::vector<TDashSegment>& out, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                      std::int32_t y1, std::int32_t dashLength, std::int32_t gapLength);

// The four sides of the rectangle (right and bottom exclusive) in the order
// top, right, bottom, left. Empty when dashLength <= 0: the caller then
// draws the plain outline.
std::vector<TDashSegment> DashedRectSegments(const TViewRect& rect, std::int32_t dashLength, std::int32_t gapLength);
