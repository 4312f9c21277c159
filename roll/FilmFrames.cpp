#include "FilmFrames.h"

#include <utility>

#include "FilmFramePlacement.h"
#include "FrameOrientation.h"

TPoint FrameForImage(TPoint frameSize, std::int32_t width, std::int32_t height)
{
    if (FrameNeedsTurning(width, height, frameSize.X, frameSize.Y))
        std::swap(frameSize.X, frameSize.Y);
    return frameSize;
}

TFoundFrames FindFrames(std::span<const std::uint16_t> samples, std::int32_t width, std::int32_t height,
                        std::int32_t samplesPerPixel, std::uint16_t photometric, TPoint frameSize)
{
    TFilmFrames found = FindFilmFramesOrDecline(samples, width, height, samplesPerPixel, photometric,
                                                FrameForImage(frameSize, width, height));
    if (found.Frames.empty())
        return {{}, FrameDeclineText(found.Decline)};
    return {std::move(found.Frames), {}};
}
