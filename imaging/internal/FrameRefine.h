#pragma once
// Places each edge found on the grid on the exact samples: the side is cut
// into pieces, each piece's edge is located on its own, and a line through
// them gives the tilt and the innermost point of the edge.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "FrameSearch.h"

// Where the pieces of one side found its edge.
struct TRefinedEdge {
    bool Valid = false;
    double TiltDegrees = 0;        // clockwise, this side's own
    std::vector<double> At;        // each piece's middle: twice its offset from the side's middle
    std::vector<double> Position;  // each piece's edge: pixels from the side's border
    double HalfLength = 0;         // from the side's middle to its corners
    std::int32_t Tolerance = 0;    // how far a piece may lie off the line
};

// The scan as the four side views see it.
struct TScanSamples {
    std::span<const std::uint16_t> Samples;
    std::int32_t Width = 0, Height = 0, SamplesPerPixel = 0;
};

// A side's slope across per pixel along, inward positive, of a frame turned clockwise by the tilt.
double SideSlope(TFrameSide side, double tiltDegrees);

TRefinedEdge RefineEdge(const TScanSamples& scan, const TSideViews& views, const TCoarseFrame& coarse, TFrameSide side);

// The edge's innermost point, in pixels from the side's border, on a line of
// the frame's common tilt; nothing when too few pieces lie on that line.
std::optional<std::int32_t> PlaceEdge(const TRefinedEdge& edge, TFrameSide side, double tiltDegrees);
