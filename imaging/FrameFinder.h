#pragma once
// Finds the exposed frame of a film scan on the exact samples, so the crop
// frame can be placed on it. Declines rather than guesses: a frame put into
// the picture costs the user more than a centred one.
#include <cstdint>
#include <span>
#include <string>

#include "Point.h"

struct TFilmFrame {
    bool Found = false;                                     // false: declined; the caller centres as before
    std::int32_t Left = 0, Top = 0, Width = 0, Height = 0;  // the exposed frame, image pixels
    double TiltDegrees = 0;                                 // measured, never corrected
    std::string Reason;                                     // UTF-8, Russian, for the status bar when declined
};

// samples: Width x Height x samplesPerPixel in the sample-array layout, as shown.
// frameSize: the user's crop frame, a little smaller than the film frame; 0 x 0 when unknown.
TFilmFrame FindFilmFrame(std::span<const std::uint16_t> samples, std::int32_t width, std::int32_t height,
                         std::int32_t samplesPerPixel, std::uint16_t photometric, TPoint frameSize);
