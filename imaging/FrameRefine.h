#pragma once
// Places each edge found on the grid on the exact samples: the side is cut
// into pieces, each piece's edge is located on its own, and a line through
// them gives the tilt and the innermost point of the edge.
#include <cstdint>
#include <span>

#include "FrameSearch.h"

struct TRefinedEdge {
    bool Valid = false;
    std::int32_t Boundary = 0;  // pixels from the side's border to the edge's innermost point
    double TiltDegrees = 0;     // clockwise
};

// The scan as the four side views see it.
struct TScanSamples {
    std::span<const std::uint16_t> Samples;
    std::int32_t Width = 0, Height = 0, SamplesPerPixel = 0;
};

TRefinedEdge RefineEdge(const TScanSamples& scan, const TSideViews& views, const TCoarseFrame& coarse, TFrameSide side);
