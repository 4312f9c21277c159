#pragma once
// The frame finder's settings in one place. Every level is a ratio to a
// spread measured on the scan itself; none is a sample value.
// Changing any of them means running the evaluation (bench_frame_finder)
// on the held-out and the real scans, not only the tests.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "FrameGrid.h"

struct TFinderTuning {
    std::int32_t MinShortSide = 64;    // pixels; a smaller scan holds no frame worth finding
    std::int32_t GridLongSide = 480;   // cells along the scan's longer side
    std::int32_t StripCells = 2;       // cells averaged on each side of an edge
    std::int32_t BandDeadZone = 1;     // cells skipped beside an edge in the middle band
    double MaxTilt = 0.0175;           // tan 1°: the tilt the dead zone along a whole side allows for
    double SpanTiltShare = 0.45;       //   over this share of the grid's longer side
    double MiddleBand = 0.3;           // the share of each side outside the band a frame always covers
    std::int32_t MinEvidenceRows = 4;  // fewer rows along an edge tell nothing
    float MinAgreement = 0.6f;         // share of rows whose step has the frame's sign
    float CandidateStrength = 2.5f;    // an edge in the middle band, in units of the base's noise
    std::int32_t PeakReach = 2;        // cells either way a candidate must outdo
    std::size_t CandidatesPerSide = 6;
    float EdgeStrength = 3.0f;         // the same along the whole side
    float SteadyAgreement = 0.9f;      // an edge whose step holds on this share of rows
    float SteadyStrengthShare = 0.5f;  //   needs only this share of the strength
    float NoiseFloorShare = 0.5f;      // the least noise assumed, as a share of the scan's cell noise
    float BaseLevelShare = 0.5f;       // how far the base outside may differ between sides, per step
    float BaseLevelNoise = 4.0f;       //   and per noise
    float DarkStretchRise = 2.0f;      // a stop: a slide's base this far over the base around it may be picture
    float StrengthCap = 1000.0f;
    double BeyondBaseShare = 0.01;   // picture past the base allowed for dust and scratches
    std::size_t FramesChecked = 64;  // candidate frames looked into, best first
    float AmbiguityMargin = 0.26f;   // log score by which the best frame must beat any other
    std::int32_t DistinctCells = 2;  // frames closer than this past the dead zone on every side are one frame
    double MinFilmToFrame = 0.95;    // the film frame against the user's frame size
    double MaxFilmToFrame = 1.22;
    std::int32_t FrameSizeSlackCells = 3;   // either way of those bounds, for the grid's coarseness
    float RivalStepShare = 0.3f;            // steps this much of the strongest may be the edge
    double DarkestInwardShare = 0.5;        // a brighter picture's edge with less than this share of its dark
                                            //   side's level inward of it rises from outside the film
    std::int32_t Segments = 8;              // pieces of a side located one by one for the tilt
    std::int32_t CornerShareDivisor = 20;   // a side's ends left out of the pieces: this part of its length
    std::int32_t CornerCells = 2;           //   and this many cells
    std::int32_t MinBoxPixels = 2;          // the step's box is half a cell, at least this
    std::int32_t PieceReachCells = 3;       // how far from the grid's edge a piece looks, before the tilt
    double MaxSlopeToTilt = 2;              // a side's slope beyond this many MaxTilt is not an edge
    std::int32_t PieceTolerancePixels = 2;  // a piece off the line by more (plus half a cell) disagrees
    std::int32_t BorderPixels = 1;          // an edge this close to the border lies on it
    std::int32_t SidesOnBorder = 2;         //   and this many such sides mean the scan is cut to the picture
    double TiltSpreadDegrees = 0.8;         // sides whose tilts differ more do not belong to one frame

    std::int32_t SpanDeadZone(const TCoarseGrid& v) const
    {
        return 1 + std::int32_t(std::ceil(MaxTilt * SpanTiltShare * std::max(v.Rows, v.Cols)));
    }
    // Pieces that must agree on a side's line.
    std::int32_t PiecesAgreeing() const { return Segments / 2 + 1; }
};

inline constexpr TFinderTuning kFinder{};

struct TStripReading {
    bool InLog = false;
    float ContrastShare = 0.08f;
};

// The strips: bands of picture across, frames along them; a frame whose ends
// vanish is taken where the film's pitch puts one (a step too long for one gap
// spans several pitches), a lone whole frame only between two frames the border
// cuts (a blank frame may lie on one side). Set on the evaluation's tuning seeds; what stays hard: strips of two
// frames that are both dark against a black rebate, and frames as black as the
// rebate beside a blank one.
struct TStripTuning {
    std::array<double, 7> BaseQuantiles{0.02, 0.05, 0.1, 0.2,
                                        0.3,  0.4,  0.5};  // the film base: so low a share of the cells
    double PictureQuantile = 0.9;                          // the picture's typical bright end
    std::int32_t QuantileStride = 2;                       // cells apart, each way, for the levels' quantiles and noise
    double NoiseQuantile = 0.25;                           // neighbouring cells' differences at this share are noise
    float NoiseTimes = 6.0f;                               // a cell of picture stands this many noises above the base
    // How the cells are read: levels or their logs, and the share of the way from the base to the
    // picture's bright end a cell of picture stands above the base.
    std::array<TStripReading, 3> Readings{{{false, 0.08f}, {true, 0.1f}, {true, 0.05f}}};
    float LogFloor = 0.002f;          // added to levels before their log, as a share of the full scale
    double BandLowShare = 0.2;        // a band's columns hold this share of the strongest column's picture
    double BandCoreShare = 0.5;       //   and some of them this share
    double BandWidthShare = 0.6;      // a narrower band than this share of the widest is rebate or holes
    std::int32_t MinCells = 8;        // a frame spans at least this many cells each way
    double InnerShare = 0.125;        // the part of a band's width left out at either side when looking along
    double FrameRowShare = 0.25;      // a row of a frame holds this share of picture across the band
    double MinShortSideShare = 0.08;  // a frame's shorter side against the scan's
    double MinAspect = 0.6;           // frame length along the film against its width across
    double MaxAspect = 3.0;
    double LengthSlack = 0.07;            // frames of one film agree in length within this share
    double ShortestDarkEnd = 0.5;         // a frame shorter than the others by a dark end still shows this share
    double EdgeTrimShare = 0.1;           // the part of a side left out at its ends when placing the side
    std::int32_t SamplesPerCell = 4;      // pixels sampled along a frame's end per grid cell
    std::int32_t BandSamplesPerCell = 2;  //   and along a strip's side, whose frames give plenty
    float StepShare = 0.5f;               // a side's step on the samples, against the cells' picture threshold
    double MinFrameToUser = 0.9;          // a film frame smaller than this share of the user's frame is not one
    std::size_t MinFrames = 2;            // fewer are left to the single frame's search
    double CutFramePicture = 0.6;         // a frame the border cuts shows picture on this share of its rows
    double MaxGapShare = 0.25;            // a gap between frames against their length
    std::int32_t GapSlackCells = 2;       // the gaps either side of a lone frame agree within this, or LengthSlack
    double PitchSlack = 0.1;              // steps between frames a whole number of pitches within this share
    double PitchPictureOnDark = 0.002;    // a frame at the pitch shows picture on this share of its cells
    double PitchPictureOnBright = 0.1;    //   or, the picture darker than the base, on this share
};

inline constexpr TStripTuning kStrips{};

// The anatomy every reported frame is checked against: picture inside, one
// level of bare film base just outside every side the border does not cut,
// that base the film's extreme. Lengths are shares of the scan's longer side;
// levels are shares of the picture's reach from the base (its far end's
// distance from the base level), plus the noise.
struct TAnatomyTuning {
    std::int32_t MinFramePixels = 16;       // a smaller rectangle is no frame
    double BlurShare = 0.0015;              // left out beside an edge, for the optics' softening
    double BandShare = 0.0025;              // the band read on either side of an edge
    std::int32_t MinBandPixels = 2;         //   at least this wide
    double CornerShare = 0.15;              // a side's ends left out, where a tilt or round corners move it
    std::int32_t Lines = 32;                // lines read across each side
    std::int32_t BandReads = 3;             //   and pixels of each band read on each line
    std::int32_t InteriorPoints = 40;       // points each way read inside a lone frame
    std::int32_t StripInteriorPoints = 24;  //   and inside each of a strip's
    double InteriorInset = 0.08;            //   away from its sides by this share of its size
    double PictureQuantile = 0.05;          // the picture's ends: the quantiles this far from either end
    float NoiseTimes = 4.0f;                // levels within this many noises are one level
    float PictureSpread = 0.06f;            // the picture spans at least this share of its reach
    float PictureNoise = 24.0f;             //   or this many noises
    float BaseUniform = 0.25f;              // the base along a side scatters by at most this share
    float BaseAgree = 0.3f;                 // the sides' base levels differ by at most this share
    float BeyondBaseLevel = 0.1f;           // picture past the base by more than this share
    double BeyondBaseShare = 0.02;          //   on at most this share of the interior
    double OutlineDepth = 0.04;             // how far inside a side a band of bare base may end, against the frame
    std::int32_t MinRingPixels = 2;         // the narrowest band of base a camera resolves
    double MinRingShare = 0.003;            //   and of the scan's longer side: a thin dark line along a negative's
                                            //   frame is the edge's own density, not base
    float RingStep = 0.2f;                  // the step from that band back to the picture
    float RingStepNoises = 2.0f;            //   or one of this many noises
    float RingStepRatio = 2.0f;             //   that is a stop or more
    float MedianNoise = 1.25f;              // a median's noise against a mean's over as many reads
    float BlackStepNoises = 4.0f;           // a near-black band steps into the picture by this many noises of the
                                            //   profile's median
    float BlackStepRatio = 1.25f;           //   and by a third of a stop: a slide's rebate beside a night picture
    float RingFlat = 0.2f;                  // the band stays within this share of the picture's span from it
    float RingFlatShare = 0.4f;             //   and of its own level, or within the noise
    double RingQuantile = 0.75;             // and lies beyond this much of the picture, on the side the step comes from
    float RingApart = 0.15f;                // and stands this share apart from the level outside the outline
    float LeastNegativeBase = 0.02f;        // a base brighter than the picture stands at least this share of full scale
    std::int32_t MinRingSides = 2;          // bands on this many sides mean the rectangle is the film's outline
    double MaxCoverage = 0.93;              // a lone frame this much of the scan is the picture already cut,
                                            //   unless film base shows outside three sides or four
    double UserFrameSlack = 0.002;          // a frame may fall short of the user's frame by this share, for rounding
    double MaxFrameToUser = 1.3;            // a frame more this much larger than the user's is not the one sought
    double MaxAspect = 3.0;                 // no film's frame is longer against its width
};

inline constexpr TAnatomyTuning kAnatomy{};
