#pragma once
// Every frame of one strip or of strips lying side by side. On the grid a
// strip shows as a band of picture between runs of film base across it, its
// frames as runs of picture along the band split by the gaps; the sides are
// then placed on the exact samples.
#include <cstddef>
#include <vector>

#include "FrameFinder.h"
#include "FrameGrid.h"
#include "FrameRefine.h"
#include "Point.h"

// The complete frames of the strips, in order along the film; empty unless at
// least `fewest` stand out clearly.
std::vector<TFilmFrame> FindStripFrames(const TScanSamples& scan, const TCoarseGrid& grid, TPoint frameSize,
                                        std::size_t fewest);
