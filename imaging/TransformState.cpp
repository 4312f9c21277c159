#include <algorithm>
#include <cstdint>
#include <limits>

#include "ImageTransform.h"

namespace {

std::int32_t TurnClockwise(std::int32_t rotation, std::int32_t degrees) { return (rotation + degrees) % 360; }

// Frame coordinates come from the user; keep extreme ones from overflowing.
std::int32_t Saturate(std::int64_t v)
{
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return std::int32_t(std::clamp(v, lo, hi));
}

}  // namespace

void TImageTransformState::Apply(TTransformType Transform) noexcept
{
    switch (Transform) {
    case tt90CW:
        NetRotation = TurnClockwise(NetRotation, 90);
        break;
    case tt90CCW:
        NetRotation = TurnClockwise(NetRotation, 270);
        break;
    case tt180:
        NetRotation = TurnClockwise(NetRotation, 180);
        break;
    case ttFlipH:
        // A mirror applied after a turn equals the mirror first and then the
        // opposite turn, so the turn changes sign. Only the parity of the
        // count matters: past the largest (odd) count comes 0.
        NetRotation = (360 - NetRotation) % 360;
        FlipHCount = FlipHCount < std::numeric_limits<std::int32_t>::max() ? FlipHCount + 1 : 0;
        break;
    case ttInvert:
        break;
    }
}

void TransformFrame(TTransformType Transform, TPoint FrameSize, TPoint FramePos, std::int32_t ImageWidth,
                    std::int32_t ImageHeight, TPoint& NewSize, TPoint& NewPos)
{
    const std::int64_t w = ImageWidth, h = ImageHeight;
    const std::int64_t px = FramePos.X, py = FramePos.Y, sx = FrameSize.X, sy = FrameSize.Y;
    switch (Transform) {
    case tt90CW:
        NewSize = {FrameSize.Y, FrameSize.X};
        NewPos = {Saturate(h - py - sy), FramePos.X};
        break;
    case tt90CCW:
        NewSize = {FrameSize.Y, FrameSize.X};
        NewPos = {FramePos.Y, Saturate(w - px - sx)};
        break;
    case tt180:
        NewSize = FrameSize;
        NewPos = {Saturate(w - px - sx), Saturate(h - py - sy)};
        break;
    case ttFlipH:
        NewSize = FrameSize;
        NewPos = {Saturate(w - px - sx), FramePos.Y};
        break;
    case ttInvert:
        break;
    }
}
