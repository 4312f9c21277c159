#pragma once
// Every frame of one strip or of strips lying side by side. On the grid a
// strip shows as a band of picture between runs of film base across it, its
// frames as runs of picture along the band split by the gaps; the sides are
// then placed on the exact samples.
#include <cstddef>
#include <memory>
#include <vector>

#include "FrameFinder.h"
#include "FrameGrid.h"
#include "FrameRefine.h"
#include "Point.h"

// The cells are read once, in every way a strip may show; the samples are
// looked at only as far as a call asks.
class TStripSearch {
public:
    TStripSearch(const TScanSamples& scan, const TCoarseGrid& grid, TPoint frameSize);
    ~TStripSearch();

    // The complete frames of the strips, in order along the film; empty unless
    // at least `fewest` stand out clearly. Ask for fewer on a later call, never more.
    std::vector<TFilmFrame> Frames(std::size_t fewest);

private:
    struct TState;
    std::unique_ptr<TState> State;
};
