/*
 * Converts between image pixels and view pixels for painting and for moving the crop frame. A
 * layout holds the scale and the centred picture rectangle, and the frame's view rectangle is
 * derived from it. A drag takes its grip offset from that rectangle once, then feeds it back with
 * each pointer position to get the new frame position.
 */
#include "ViewGeometry.h"

#include <algorithm>
#include <cmath>

std::int64_t RoundHalfEven(double value)
{
    // nearbyint follows the default rounding mode, which rounds halves to even.
    return static_cast<std::int64_t>(std::nearbyint(value));
}

namespace {

std::int32_t ScaledInt(std::int32_t value, double scale)
{
    return static_cast<std::int32_t>(RoundHalfEven(double(value) * scale));
}

}  // namespace

TViewLayout LayoutForScale(double scale, std::int32_t viewWidth, std::int32_t viewHeight, std::int32_t bitmapWidth,
                           std::int32_t bitmapHeight)
{
    TViewLayout layout;
    layout.Scale = scale;
    layout.Picture.Width = ScaledInt(bitmapWidth, scale);
    layout.Picture.Height = ScaledInt(bitmapHeight, scale);
    // A picture larger than the view gets a negative offset, so it overhangs both sides.
    layout.Picture.Left = (viewWidth - layout.Picture.Width) / 2;
    layout.Picture.Top = (viewHeight - layout.Picture.Height) / 2;
    return layout;
}

TViewLayout ComputeViewLayout(std::int32_t viewWidth, std::int32_t viewHeight, std::int32_t bitmapWidth,
                              std::int32_t bitmapHeight)
{
    // An empty bitmap would divide by zero; it gets the default layout with scale 0, which the
    // drag functions test for.
    if (bitmapWidth <= 0 || bitmapHeight <= 0)
        return {};
    // An 800x600 view of a 4000x2000 bitmap has ratios 0.2 and 0.3; 0.2 wins, giving 800x400 at
    // (0, 100).
    const double scale = std::min(double(viewWidth) / bitmapWidth, double(viewHeight) / bitmapHeight);
    return LayoutForScale(scale, viewWidth, viewHeight, bitmapWidth, bitmapHeight);
}

TViewRect FrameRectInView(const TViewLayout& layout, std::int32_t frameLeft, std::int32_t frameTop,
                          std::int32_t frameWidth, std::int32_t frameHeight)
{
    return {ScaledInt(frameLeft, layout.Scale) + layout.Picture.Left,
            ScaledInt(frameTop, layout.Scale) + layout.Picture.Top, ScaledInt(frameWidth, layout.Scale),
            ScaledInt(frameHeight, layout.Scale)};
}

TImageOffset DragOffsetInFrame(const TViewRect& frameInView, double scale, std::int32_t viewX, std::int32_t viewY)
{
    if (scale <= 0)
        return {};
    return {static_cast<std::int32_t>(RoundHalfEven((viewX - frameInView.Left) / scale)),
            static_cast<std::int32_t>(RoundHalfEven((viewY - frameInView.Top) / scale))};
}

std::int32_t DraggedFramePosition(std::int32_t viewCoord, std::int32_t pictureOffset, double scale,
                                  std::int32_t gripOffset, std::int32_t upperLimit)
{
    if (scale <= 0)
        return 0;
    // The grip offset is in image pixels, so it comes off after the division: (250 - 50) / 0.5 -
    // 30 = 370.
    const std::int64_t wanted = RoundHalfEven((viewCoord - pictureOffset) / scale) - gripOffset;
    // The lower bound is applied last, so a negative limit, from a frame larger than the image,
    // gives 0.
    return static_cast<std::int32_t>(std::max<std::int64_t>(std::min<std::int64_t>(wanted, upperLimit), 0));
}

std::int32_t ArrowFramePosition(std::int64_t wanted, std::int32_t upperLimit)
{
    if (wanted < 0)
        return 0;
    // Unlike a drag, a wanted 5 with limit -3 gives -3 here.
    return static_cast<std::int32_t>(std::min<std::int64_t>(wanted, upperLimit));
}
