/*
 * Searches a scan with the default finder and returns either the frames or the worded reason why
 * there are none.
 */
#include "FilmFrames.h"

#include <utility>

#include "FilmFramePlacement.h"
#include "FilmFrameSearch.h"

TFoundFrames FindFrames(std::span<const std::uint16_t> samples, std::int32_t width, std::int32_t height,
                        std::int32_t samplesPerPixel, std::uint16_t photometric, TPoint frameSize)
{
    // The empty third member leaves Finder null, which selects the default; the frame size is
    // turned inside the call.
    TFilmFrames found = SearchFilmFrames({true, frameSize, {}}, samples, width, height, samplesPerPixel, photometric);
    if (found.Frames.empty())
        return {{}, FrameDeclineText(found.Decline)};
    return {std::move(found.Frames), {}};
}
