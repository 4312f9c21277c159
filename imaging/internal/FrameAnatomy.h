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

// Where the frame was found: alone; as one of several frames at the film's pitch, which vouch for a flat or
// black one; inside the film's outline, within a band of base already found.
enum class TAnatomyContext { Lone, InStrip, InsideOutline };

// frameSize: the user's crop frame, 0 x 0 when unknown.
TAnatomyVerdict CheckFrameAnatomy(const TScanSamples& scan, const TFilmFrame& frame, TPoint frameSize,
                                  TAnatomyContext context);
