/*
 * Cuts the outline of a rectangle into short two-coloured segments. DashedRectSegments sends the
 * four sides through AppendSideDashes, which appends to one shared vector and restarts the pattern
 * at every corner. A segment leaves out its end point, so a corner pixel belongs to the side that
 * starts there and is not drawn by the one that ends there.
 */
#include "DashPattern.h"

#include <cmath>

namespace {

std::int32_t RoundCoord(float value) { return static_cast<std::int32_t>(RoundHalfEven(double(value))); }

}  // namespace

void AppendSideDashes(std::vector<TDashSegment>& out, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                      std::int32_t y1, std::int32_t dashLength, std::int32_t gapLength)
{
    if (dashLength <= 0)
        return;
    if (gapLength < 0)
        gapLength = 0;
    const double dx = double(x1) - x0;
    const double dy = double(y1) - y0;
    const std::int64_t length = RoundHalfEven(std::sqrt(dx * dx + dy * dy));
    // A rectangle one pixel wide or high has sides of length zero; they must leave before the
    // divisions below.
    if (length == 0)
        return;
    const float ux = float(dx / double(length));
    const float uy = float(dy / double(length));
    // Summed in 64 bits, so two large lengths cannot overflow; it is at least 1, so the loop
    // advances.
    const std::int64_t period = std::int64_t(dashLength) + gapLength;
    for (std::int64_t p = 0; p < length; p += period) {
        // The dash that reaches the side's end is cut to fit. With length 9, dash 4 and gap 2, the
        // first dash is 0 to 2 and 2 to 4; the second has 3 pixels left, giving 6 to 7 and 7 to 9.
        const std::int64_t rest = length - p;
        const bool last = rest <= dashLength;
        const std::int64_t d = last ? rest : dashLength;
        const float sx = float(x0) + float(p) * ux;
        const float sy = float(y0) + float(p) * uy;
        const std::int64_t h = d / 2;
        const std::int32_t ax = RoundCoord(sx), ay = RoundCoord(sy);
        const std::int32_t mx = RoundCoord(sx + float(h) * ux), my = RoundCoord(sy + float(h) * uy);
        if (d == 1) {
            // One pixel: the halves would be empty and nothing would show.
            out.push_back({ax, ay, RoundCoord(sx + ux), RoundCoord(sy + uy), 0});
        } else {
            if (h > 0)
                out.push_back({ax, ay, mx, my, 0});
            out.push_back({mx, my, RoundCoord(sx + float(d) * ux), RoundCoord(sy + float(d) * uy), 1});
        }
        if (last)
            break;
    }
}

std::vector<TDashSegment> DashedRectSegments(const TViewRect& rect, std::int32_t dashLength, std::int32_t gapLength)
{
    std::vector<TDashSegment> segments;
    if (dashLength <= 0)
        return segments;
    const std::int32_t left = rect.Left, top = rect.Top;
    const std::int32_t right = rect.Right() - 1, bottom = rect.Bottom() - 1;
    AppendSideDashes(segments, left, top, right, top, dashLength, gapLength);
    AppendSideDashes(segments, right, top, right, bottom, dashLength, gapLength);
    AppendSideDashes(segments, right, bottom, left, bottom, dashLength, gapLength);
    AppendSideDashes(segments, left, bottom, left, top, dashLength, gapLength);
    return segments;
}
