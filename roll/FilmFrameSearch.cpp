/*
 * Runs a frame finder over an image's samples after turning the user's frame size to suit the
 * image, and converts the found frames to the roll's own type.
 */
#include "FilmFrameSearch.h"

#include <utility>

#include "FrameOrientation.h"

TFilmFrames SearchFilmFrames(const TFilmFrameSearch& search, std::span<const std::uint16_t> samples, std::int32_t width,
                             std::int32_t height, std::int32_t samplesPerPixel, std::uint16_t photometric)
{
    // An empty std::function tests false and would throw when called, so the default finder takes
    // its place.
    const TFilmFrameFinder& find = search.Finder ? search.Finder : TFilmFrameFinder(FindFilmFramesOrDecline);
    return find(samples, width, height, samplesPerPixel, photometric, FrameForImage(search.FrameSize, width, height));
}

TPoint FrameForImage(TPoint frameSize, std::int32_t width, std::int32_t height)
{
    // Swaps the by-value copy, so the caller's frame size keeps its orientation.
    if (FrameNeedsTurning(width, height, frameSize.X, frameSize.Y))
        std::swap(frameSize.X, frameSize.Y);
    return frameSize;
}

std::vector<TScanFrame> ScanFramesOf(const std::vector<TFilmFrame>& found)
{
    std::vector<TScanFrame> frames;
    frames.reserve(found.size());
    for (const TFilmFrame& frame : found)
        frames.push_back({frame.Left, frame.Top, frame.Width, frame.Height, frame.TiltDegrees});
    return frames;
}
