#pragma once
// The film frames of a scan, for putting the crop frame on each.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "FrameFinder.h"
#include "Point.h"

struct TFoundFrames {
    std::vector<TFilmFrame> Frames;  // in order along the film
    std::string Reason;              // Russian, when none is found
};

// `frameSize` is the user's frame as the settings or --frame give it; it is
// turned to the image's orientation first, as the window turns its frame.
TFoundFrames FindFrames(std::span<const std::uint16_t> samples, std::int32_t width, std::int32_t height,
                        std::int32_t samplesPerPixel, std::uint16_t photometric, TPoint frameSize);

using TFramesFinder =
    std::function<TFoundFrames(std::span<const std::uint16_t> samples, std::int32_t width, std::int32_t height,
                               std::int32_t samplesPerPixel, std::uint16_t photometric, TPoint frameSize)>;
