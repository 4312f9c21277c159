#pragma once
// The loupe beside the moving crop frame: which corner of the frame it
// watches, which image pixels it shows there at its zoom, where the frame's
// line falls on them, and where in the view it goes so that it hides neither
// the corner nor anything past the view's edges.
#include <array>
#include <cstdint>
#include <vector>

#include "Point.h"
#include "ViewGeometry.h"

enum class TFrameSideX { Left, Right };
enum class TFrameSideY { Top, Bottom };

struct TFrameCorner {
    TFrameSideX X = TFrameSideX::Left;
    TFrameSideY Y = TFrameSideY::Top;
    friend bool operator==(const TFrameCorner&, const TFrameCorner&) = default;
};

// An arrow key moves the frame toward one side on its axis: the corner on
// that side, the other axis as before. dx and dy: the key's direction.
TFrameCorner CornerAfterArrow(TFrameCorner previous, int dx, int dy);

// A drag watches the corner of the frame's quarter the mouse holds it by
// (grip: image pixels from the frame's top-left corner).
TFrameCorner CornerNearestGrip(TPoint grip, TPoint frameSize);

// Loupe pixels per image pixel, smallest first.
inline constexpr std::array<std::int32_t, 3> kLoupeZooms{1, 2, 4};
// steps zooms up (positive) or down from zoom, held within the list; a
// zoom not in the list counts as the smallest.
std::int32_t LoupeZoomAfter(std::int32_t zoom, int steps);

// A rectangle in image pixels.
using TImageRect = TViewRect;

struct TLoupePicture {
    TImageRect Source;       // the image pixels the loupe covers, the corner at its centre; may reach past the image
    TImageRect Shown;        // the part of Source inside the image, the pixels rendered; empty when none
    TViewRect ShownOnLoupe;  // where Shown lands, in loupe pixels
    std::vector<TViewRect> FrameLine;  // in loupe pixels, clipped to the loupe; top, bottom, left, right
    friend bool operator==(const TLoupePicture&, const TLoupePicture&) = default;
};

// The loupe's picture is side x side loupe pixels (side a multiple of every
// zoom). The frame's line runs one loupe pixel wide on the pixels just
// outside the frame, so every pixel inside the line is one the crop keeps.
TLoupePicture LoupePicture(TPoint framePos, TPoint frameSize, TPoint imageSize, TFrameCorner corner, std::int32_t zoom,
                           std::int32_t side);

// The corner's point in the view: on the frame's left or right (exclusive)
// edge, its top or bottom (exclusive) edge.
TPoint CornerInView(const TViewRect& frameInView, TFrameCorner corner);

// Where a box of boxSize goes in a view of viewSize: diagonally off the
// corner point by gap on both axes, first away from the frame, then into it,
// then the two other diagonals; the first that lies wholly in the view. When
// none does, the one that shows most of itself, pushed into the view.
TViewRect PlaceLoupe(TPoint viewSize, TPoint cornerPoint, TFrameCorner corner, TPoint boxSize, std::int32_t gap);
