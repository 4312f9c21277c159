#pragma once
// Where the bitmap and the crop frame land in the view: one scale for both
// axes, the picture centred, image pixels and view pixels converted with
// halves rounded to the even neighbour.
#include <cstdint>

// Nearest integer, halves to even (2.5 -> 2, 3.5 -> 4).
std::int64_t RoundHalfEven(double value);

struct TViewRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t Right() const { return Left + Width; }   // exclusive
    std::int32_t Bottom() const { return Top + Height; }  // exclusive
    bool Contains(std::int32_t x, std::int32_t y) const { return x >= Left && x < Right() && y >= Top && y < Bottom(); }
    friend bool operator==(const TViewRect&, const TViewRect&) = default;
};

struct TViewLayout {
    double Scale = 0;   // view pixels per image pixel
    TViewRect Picture;  // where the bitmap is drawn
};

// The layout of a paint: the smaller of the two axis scales, the drawn size
// rounded, the offsets halved with truncation.
TViewLayout ComputeViewLayout(std::int32_t viewWidth, std::int32_t viewHeight, std::int32_t bitmapWidth,
                              std::int32_t bitmapHeight);

// The layout the mouse handlers use between paints: the stored scale with the
// paint's rounding and centring.
TViewLayout LayoutForScale(double scale, std::int32_t viewWidth, std::int32_t viewHeight, std::int32_t bitmapWidth,
                           std::int32_t bitmapHeight);

// The frame in view pixels; position and size are rounded separately.
TViewRect FrameRectInView(const TViewLayout& layout, std::int32_t frameLeft, std::int32_t frameTop,
                          std::int32_t frameWidth, std::int32_t frameHeight);

// Image pixels from the frame's corner to a view point inside the frame.
struct TImageOffset {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const TImageOffset&, const TImageOffset&) = default;
};
TImageOffset DragOffsetInFrame(const TViewRect& frameInView, double scale, std::int32_t viewX, std::int32_t viewY);

// The frame's new left column (or top row) while dragging: the view point
// turned into image pixels less the grip offset, held at most at the upper
// limit and then at least at 0.
std::int32_t DraggedFramePosition(std::int32_t viewCoord, std::int32_t pictureOffset, double scale,
                                  std::int32_t gripOffset, std::int32_t upperLimit);

// An arrow key's new left column (or top row): below 0 becomes 0, otherwise
// above the upper limit becomes the upper limit (which may be negative).
std::int32_t ArrowFramePosition(std::int64_t wanted, std::int32_t upperLimit);
