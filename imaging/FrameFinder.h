#pragma once
// The map of the code: docs/ARCHITECTURE.md.
// Finds the exposed frames of a film scan on the exact samples, so the crop
// frame can be placed on one. Declines rather than guesses: a frame put into
// the picture costs the user more than a centred one.
#include <cstdint>
#include <span>
#include <vector>

#include "FrameDecline.h"
#include "Point.h"

struct TFilmFrame {
    bool Found = false;                                     // false: declined; the caller centres as before
    std::int32_t Left = 0, Top = 0, Width = 0, Height = 0;  // the exposed frame, image pixels
    double TiltDegrees = 0;                                 // measured, never corrected
    TFrameDecline Reason = TFrameDecline::None;             // why, when declined
};

// Every frame found, or why there is none.
struct TFilmFrames {
    std::vector<TFilmFrame> Frames;               // in order along the film, each Found
    TFrameDecline Decline = TFrameDecline::None;  // when Frames is empty
};

// samples: Width x Height x samplesPerPixel in the sample-array layout, as shown.
// frameSize: the user's crop frame, a little smaller than the film frame; 0 x 0 when unknown.
// photometric is not needed: the search tries both polarities of picture against film base.
TFilmFrames FindFilmFramesOrDecline(std::span<const std::uint16_t> samples, std::int32_t width, std::int32_t height,
                                    std::int32_t samplesPerPixel, std::uint16_t photometric, TPoint frameSize);

// Every complete exposed frame, in order along the film: a horizontal strip left to right, a vertical one
// top to bottom, several strips one after another in reading order. Frames cut by the scan's border are
// never returned. Empty when none is found.
std::vector<TFilmFrame> FindFilmFrames(std::span<const std::uint16_t> samples, std::int32_t width, std::int32_t height,
                                       std::int32_t samplesPerPixel, std::uint16_t photometric, TPoint frameSize);

// The first of FindFilmFrames, or the reason none was found.
TFilmFrame FindFilmFrame(std::span<const std::uint16_t> samples, std::int32_t width, std::int32_t height,
                         std::int32_t samplesPerPixel, std::uint16_t photometric, TPoint frameSize);
