/*
 * Works out which frame corner the loupe watches, what it shows there and where its box goes in
 * the view. CornerAfterArrow or CornerNearestGrip picks the corner, LoupePicture turns it into
 * image and loupe rectangles, and CornerInView gives the point that PlaceLoupe sets the box
 * beside. Intermediate edges are kept in 64 bits as TSpan2D and narrowed to 32 bits at the end.
 */
#include "LoupeGeometry.h"

#include <algorithm>
#include <limits>

namespace {

std::int32_t Saturated(std::int64_t value)
{
    return std::int32_t(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

// A rectangle with 64-bit edges, so that no sum on the way overflows.
struct TSpan2D {
    std::int64_t Left, Top, Right, Bottom;  // right and bottom exclusive

    TSpan2D Clipped(std::int64_t width, std::int64_t height) const
    {
        // A span wholly outside comes back with its edges crossed, so callers must ask Empty
        // before using its size.
        return {std::max<std::int64_t>(Left, 0), std::max<std::int64_t>(Top, 0), std::min(Right, width),
                std::min(Bottom, height)};
    }
    bool Empty() const { return Right <= Left || Bottom <= Top; }
    TViewRect ToRect() const
    {
        if (Empty())
            return {};
        return {Saturated(Left), Saturated(Top), Saturated(Right - Left), Saturated(Bottom - Top)};
    }
};

}  // namespace

TFrameCorner CornerAfterArrow(TFrameCorner previous, int dx, int dy)
{
    TFrameCorner corner = previous;
    if (dx != 0)
        corner.X = dx < 0 ? TFrameSideX::Left : TFrameSideX::Right;
    if (dy != 0)
        corner.Y = dy < 0 ? TFrameSideY::Top : TFrameSideY::Bottom;
    return corner;
}

TFrameCorner CornerNearestGrip(TPoint grip, TPoint frameSize)
{
    // Doubling the grip avoids halving an odd size: in a frame 5 wide, grip 2 is left (4 < 5) and
    // grip 3 is right. The exact middle goes to the right or bottom.
    return {2 * std::int64_t(grip.X) < frameSize.X ? TFrameSideX::Left : TFrameSideX::Right,
            2 * std::int64_t(grip.Y) < frameSize.Y ? TFrameSideY::Top : TFrameSideY::Bottom};
}

std::int32_t LoupeZoomAfter(std::int32_t zoom, int steps)
{
    const auto found = std::find(kLoupeZooms.begin(), kLoupeZooms.end(), zoom);
    const std::int64_t index = found == kLoupeZooms.end() ? 0 : found - kLoupeZooms.begin();
    // The steps count from the found row: zoom 2 with 5 steps stops at 4, and an unlisted 3 with
    // one step gives 2.
    return kLoupeZooms[std::size_t(std::clamp<std::int64_t>(index + steps, 0, kLoupeZooms.size() - 1))];
}

TLoupePicture LoupePicture(TPoint framePos, TPoint frameSize, TPoint imageSize, TFrameCorner corner, std::int32_t zoom,
                           std::int32_t side)
{
    // Keeps the division below from dividing by zero.
    zoom = std::max(zoom, 1);
    const std::int64_t count = side / zoom;  // image pixels across
    const std::int64_t frameLeft = framePos.X, frameTop = framePos.Y;
    const std::int64_t frameRight = frameLeft + frameSize.X, frameBottom = frameTop + frameSize.Y;
    const std::int64_t cornerX = corner.X == TFrameSideX::Left ? frameLeft : frameRight;
    const std::int64_t cornerY = corner.Y == TFrameSideY::Top ? frameTop : frameBottom;

    // The corner is an edge between pixels, not a pixel. With side 160 and zoom 4, count is 40, so
    // a corner at 100 gives a source from 80 to 120 and falls on loupe pixel 80, the centre.
    const TSpan2D source{cornerX - count / 2, cornerY - count / 2, cornerX - count / 2 + count,
                         cornerY - count / 2 + count};
    const TSpan2D shown = source.Clipped(imageSize.X, imageSize.Y);
    TLoupePicture picture;
    picture.Source = source.ToRect();
    picture.Shown = shown.ToRect();
    // Offsets are taken from the unclipped source, so the image keeps its place near a border. In
    // the same loupe, a corner at 5 gives a source from -15 to 25; the shown part, 0 to 25, lands
    // on 60 to 160.
    if (!shown.Empty())
        picture.ShownOnLoupe = TSpan2D{(shown.Left - source.Left) * zoom, (shown.Top - source.Top) * zoom,
                                       (shown.Right - source.Left) * zoom, (shown.Bottom - source.Top) * zoom}
                                   .ToRect();

    // The frame's edges on the loupe; the line lies on the loupe pixels just outside them.
    const std::int64_t left = (frameLeft - source.Left) * zoom, right = (frameRight - source.Left) * zoom;
    const std::int64_t top = (frameTop - source.Top) * zoom, bottom = (frameBottom - source.Top) * zoom;
    // The horizontal lines reach one pixel past both sides, so the outline closes at its corners.
    // A left edge at 80 puts the line on pixel 79.
    const TSpan2D lines[] = {
        {left - 1, top - 1, right + 1, top},
        {left - 1, bottom, right + 1, bottom + 1},
        {left - 1, top - 1, left, bottom + 1},
        {right, top - 1, right + 1, bottom + 1},
    };
    // Sides that miss the loupe are left out, so a position in FrameLine does not tell which side
    // it is.
    for (const TSpan2D& line : lines)
        if (const TSpan2D inside = line.Clipped(side, side); !inside.Empty())
            picture.FrameLine.push_back(inside.ToRect());
    return picture;
}

TPoint CornerInView(const TViewRect& frameInView, TFrameCorner corner)
{
    return {corner.X == TFrameSideX::Left ? frameInView.Left : frameInView.Right(),
            corner.Y == TFrameSideY::Top ? frameInView.Top : frameInView.Bottom()};
}

TViewRect PlaceLoupe(TPoint viewSize, TPoint cornerPoint, TFrameCorner corner, TPoint boxSize, std::int32_t gap)
{
    // +1: right of (or below) the corner; away from the frame is the side the corner lies on.
    const int awayX = corner.X == TFrameSideX::Left ? -1 : +1;
    const int awayY = corner.Y == TFrameSideY::Top ? -1 : +1;
    // The order is the order of preference. For a top-left corner it is up-left, down-right,
    // up-right, down-left.
    const std::pair<int, int> diagonals[] = {{awayX, awayY}, {-awayX, -awayY}, {-awayX, awayY}, {awayX, -awayY}};

    const auto boxAt = [&](std::pair<int, int> diagonal) {
        const std::int64_t left =
            diagonal.first < 0 ? std::int64_t(cornerPoint.X) - gap - boxSize.X : std::int64_t(cornerPoint.X) + gap;
        const std::int64_t top =
            diagonal.second < 0 ? std::int64_t(cornerPoint.Y) - gap - boxSize.Y : std::int64_t(cornerPoint.Y) + gap;
        return TSpan2D{left, top, left + boxSize.X, top + boxSize.Y};
    };
    const auto visibleArea = [&](const TSpan2D& box) {
        const TSpan2D inside = box.Clipped(viewSize.X, viewSize.Y);
        // Without the Empty test, two crossed axes would multiply into a positive area for a box
        // that is out of sight.
        return inside.Empty() ? 0 : (inside.Right - inside.Left) * (inside.Bottom - inside.Top);
    };

    TSpan2D best = boxAt(diagonals[0]);
    // With a top-left corner at (10, 10), a box of 160 and a gap of 20, the first try starts at
    // -170 and fails; the second covers 30 to 190 and is taken if the view is large enough.
    for (const auto& diagonal : diagonals) {
        const TSpan2D box = boxAt(diagonal);
        if (box.Left >= 0 && box.Top >= 0 && box.Right <= viewSize.X && box.Bottom <= viewSize.Y)
            return box.ToRect();
        // The strict comparison lets the earlier diagonal win a tie.
        if (visibleArea(box) > visibleArea(best))
            best = box;
    }
    // Pushed in from the right and bottom first, so a view smaller than the box shows its top-left part.
    const std::int64_t left = std::max<std::int64_t>(std::min<std::int64_t>(best.Left, viewSize.X - boxSize.X), 0);
    const std::int64_t top = std::max<std::int64_t>(std::min<std::int64_t>(best.Top, viewSize.Y - boxSize.Y), 0);
    return {Saturated(left), Saturated(top), boxSize.X, boxSize.Y};
}
