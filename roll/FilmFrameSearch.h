#pragma once
// Looking for the film frames on a loaded or transformed image, off the
// user-interface thread.
#include <cstdint>
#include <functional>
#include <span>

#include "FrameFinder.h"
#include "Point.h"
#include "SampleArray.h"
#include "ScanFrames.h"

using TFilmFrameFinder =
    std::function<TFilmFrames(std::span<const std::uint16_t> samples, std::int32_t width, std::int32_t height,
                              std::int32_t samplesPerPixel, std::uint16_t photometric, TPoint frameSize)>;

struct TFilmFrameSearch {
    bool Wanted = false;
    TPoint FrameSize;         // the user's frame, as the fields hold it
    TFilmFrameFinder Finder;  // null: FindFilmFramesOrDecline
};

// The user's frame turned as the window turns it for an image of this size.
TPoint FrameForImage(TPoint frameSize, std::int32_t width, std::int32_t height);

// The frame size is turned to the image's orientation first, as the window
// turns the frame itself when it shows the image.
TFilmFrames SearchFilmFrames(const TFilmFrameSearch& search, std::span<const std::uint16_t> samples, std::int32_t width,
                             std::int32_t height, std::int32_t samplesPerPixel, std::uint16_t photometric);
inline TFilmFrames SearchFilmFrames(const TFilmFrameSearch& search, const TSampleArray& samples, std::int32_t width,
                                    std::int32_t height, std::int32_t samplesPerPixel, std::uint16_t photometric)
{
    return SearchFilmFrames(search, samples.span(), width, height, samplesPerPixel, photometric);
}

// The finder's frames as the roll keeps them.
std::vector<TScanFrame> ScanFramesOf(const std::vector<TFilmFrame>& found);
inline std::vector<TScanFrame> ScanFramesOf(const TFilmFrames& found) { return ScanFramesOf(found.Frames); }
