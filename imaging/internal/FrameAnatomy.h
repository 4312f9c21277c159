#pragma once
// The check every frame passes before it is reported: the picture inside, bare
// film base just outside each side the scan's border does not cut, that base
// the film's extreme and one level all round. A rectangle with a band of base
// just inside its sides is the film's outline against a holder or a light
// box; the frame is the band's inner edge.
#include <cstdint>

#include "FrameFinder.h"
#include "FrameRefine.h"
#include "Point.h"

struct TAnatomyVerdict {
    enum TKind { Frame, Outline, Wrong } Kind = Wrong;
    TFilmFrame Inner;  // for an outline: the frame inside the band of base
    TFrameDecline Reason = TFrameDecline::None;
};

// frameSize: the user's crop frame, 0 x 0 when unknown; inStrip: one of several frames at the film's pitch.
TAnatomyVerdict CheckFrameAnatomy(const TScanSamples& scan, const TFilmFrame& frame, TPoint frameSize, bool inStrip);
