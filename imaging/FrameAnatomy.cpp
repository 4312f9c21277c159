#include "FrameAnatomy.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "FrameGrid.h"
#include "FrameStatistics.h"
#include "FrameTuning.h"

namespace {

struct TRect {
    std::int32_t Left = 0, Top = 0, Width = 0, Height = 0;
};

// One side seen from its edge: distance counted inward from the first pixel
// inside the frame (negative outside), lines along the side.
struct TSideWalk {
    std::int32_t EdgeX = 0, EdgeY = 0;  // the first inside pixel of the side's first line
    std::int32_t InX = 0, InY = 0;      // one pixel inward
    std::int32_t AlongX = 0, AlongY = 0;
    std::int32_t Length = 0;  // pixels along the side
    std::int32_t Room = 0;    // pixels outside the side before the scan's border
};

TSideWalk Walk(const TScanSamples& scan, const TRect& r, TFrameSide side)
{
    const std::int32_t right = r.Left + r.Width - 1, bottom = r.Top + r.Height - 1;
    switch (side) {
    case fsLeft:
        return {r.Left, r.Top, 1, 0, 0, 1, r.Height, r.Left};
    case fsRight:
        return {right, r.Top, -1, 0, 0, 1, r.Height, scan.Width - 1 - right};
    case fsTop:
        return {r.Left, r.Top, 0, 1, 1, 0, r.Width, r.Top};
    case fsBottom:
        return {r.Left, bottom, 0, -1, 1, 0, r.Width, scan.Height - 1 - bottom};
    }
    return {};
}

float Brightness(const TScanSamples& scan, std::int32_t x, std::int32_t y)
{
    const std::uint16_t* p = scan.Samples.data() + (std::size_t(y) * scan.Width + x) * scan.SamplesPerPixel;
    float sum = 0;
    for (std::int32_t s = 0, n = BrightnessSamples(scan.SamplesPerPixel); s < n; ++s)
        sum += p[s];
    return sum;
}

struct TSideReading {
    bool OnBorder = true;
    float Outside = 0, OutsideSpread = 0, Inside = 0;
    std::vector<float> Profile;  // inward from the edge: each distance's median over the lines
};

struct TReach {
    std::int32_t Blur = 1, Band = 2, Depth = 0;
    std::int32_t Ring = 2;  // the narrowest band of base taken for one
};

TReach ReachOf(const TScanSamples& scan, const TRect& r)
{
    const double longSide = std::max(scan.Width, scan.Height);
    TReach reach;
    reach.Blur = std::max(1, std::int32_t(std::lround(kAnatomy.BlurShare * longSide)));
    reach.Band = std::max(kAnatomy.MinBandPixels, std::int32_t(std::lround(kAnatomy.BandShare * longSide)));
    reach.Ring = std::max(kAnatomy.MinRingPixels, std::int32_t(std::lround(kAnatomy.MinRingShare * longSide)));
    reach.Depth = std::min(std::int32_t(std::lround(kAnatomy.OutlineDepth * std::max(r.Width, r.Height))) + reach.Blur +
                               reach.Band,
                           std::min(r.Width, r.Height) / 4);
    return reach;
}

// A few distances within [from, from + width), evenly spread.
void AddBand(std::vector<std::int32_t>& offsets, std::int32_t from, std::int32_t width)
{
    const std::int32_t reads = std::min(kAnatomy.BandReads, width);
    for (std::int32_t i = 0; i < reads; ++i)
        offsets.push_back(from + (reads > 1 ? std::int32_t(std::int64_t(width - 1) * i / (reads - 1)) : 0));
}

TSideReading ReadSide(const TScanSamples& scan, const TRect& r, TFrameSide side, double tiltDegrees,
                      const TReach& reach, bool withProfile)
{
    const TSideWalk w = Walk(scan, r, side);
    // The rectangle lies inside a tilted frame: along the side its edge falls
    // back outward from the innermost point by up to the tilt's run.
    const double slope = SideSlope(side, tiltDegrees);
    TSideReading s;
    const std::int32_t skip = std::int32_t(w.Length * kAnatomy.CornerShare);
    const std::int32_t span = w.Length - 2 * skip;
    const std::int32_t lines = std::min(kAnatomy.Lines, span);
    if (lines < kAnatomy.Lines / 4)
        return s;
    const std::int32_t lean = std::int32_t(std::ceil(std::abs(slope) * w.Length));
    s.OnBorder = w.Room < reach.Blur + reach.Band + lean;
    // The distances read: a few in each band, every one of the profile; the
    // samples are read along image rows whichever way the side runs.
    std::vector<std::int32_t> offsets;
    if (!s.OnBorder)
        AddBand(offsets, -reach.Blur - reach.Band, reach.Band);
    const std::size_t outsideReads = offsets.size();
    AddBand(offsets, reach.Blur, reach.Band);
    const std::size_t insideEnd = offsets.size();
    for (std::int32_t d = 0; withProfile && d < reach.Depth; ++d)
        offsets.push_back(d);
    const std::size_t count = offsets.size();
    std::vector<float> levels(std::size_t(lines) * count);
    auto read = [&](std::int32_t line, std::size_t o) {
        const std::int32_t along = skip + std::int32_t(std::int64_t(span - 1) * line / std::max(1, lines - 1));
        const double fromMiddle = along - (w.Length - 1) / 2.0;
        const std::int32_t across =
            offsets[o] + std::int32_t(std::lround(slope * fromMiddle - std::abs(slope) * w.Length / 2));
        const std::int32_t x = std::clamp(w.EdgeX + w.AlongX * along + w.InX * across, 0, scan.Width - 1);
        const std::int32_t y = std::clamp(w.EdgeY + w.AlongY * along + w.InY * across, 0, scan.Height - 1);
        levels[std::size_t(line) * count + o] = Brightness(scan, x, y);
    };
    if (w.InX != 0) {
        for (std::int32_t l = 0; l < lines; ++l)
            for (std::size_t o = 0; o < count; ++o)
                read(l, o);
    } else {
        for (std::size_t o = 0; o < count; ++o)
            for (std::int32_t l = 0; l < lines; ++l)
                read(l, o);
    }
    auto median = [&](std::int32_t line, std::size_t from, std::size_t to) {
        std::vector<float> v(levels.begin() + std::ptrdiff_t(std::size_t(line) * count + from),
                             levels.begin() + std::ptrdiff_t(std::size_t(line) * count + to));
        return MedianOf(v);
    };
    std::vector<float> outside, inside;
    for (std::int32_t l = 0; l < lines; ++l) {
        inside.push_back(median(l, outsideReads, insideEnd));
        if (!s.OnBorder)
            outside.push_back(median(l, 0, outsideReads));
    }
    s.Inside = MedianOf(inside);
    if (!s.OnBorder) {
        s.Outside = MedianOf(outside);
        s.OutsideSpread = MedianDeviation(outside) * kDeviationToSigma;
    }
    std::vector<float> v(static_cast<std::size_t>(lines), 0.0f);
    for (std::size_t o = insideEnd; o < count; ++o) {
        for (std::int32_t l = 0; l < lines; ++l)
            v[std::size_t(l)] = levels[std::size_t(l) * count + o];
        s.Profile.push_back(MedianOf(v));
    }
    return s;
}

// The picture's levels away from the sides, and the scan's pixel noise there.
struct TInterior {
    float Low = 0, Median = 0, High = 0, Noise = 0;
    float BandLow = 0, BandHigh = 0;  // a band of base lies beyond these, on the side its step comes from
    std::vector<float> Levels;
};

TInterior ReadInterior(const TScanSamples& scan, const TRect& r, std::int32_t n)
{
    TInterior in;
    const std::int32_t insetX = std::int32_t(r.Width * kAnatomy.InteriorInset),
                       insetY = std::int32_t(r.Height * kAnatomy.InteriorInset);
    const std::int32_t spanX = r.Width - 2 * insetX - 1, spanY = r.Height - 2 * insetY - 1;
    std::vector<float> steps;
    for (std::int32_t j = 0; j < n; ++j)
        for (std::int32_t i = 0; i < n; ++i) {
            const std::int32_t x = r.Left + insetX + std::int32_t(std::int64_t(spanX - 1) * i / (n - 1));
            const std::int32_t y = r.Top + insetY + std::int32_t(std::int64_t(spanY) * j / (n - 1));
            const float v = Brightness(scan, x, y);
            in.Levels.push_back(v);
            steps.push_back(std::abs(Brightness(scan, x + 1, y) - v));
        }
    in.Noise = MedianOf(steps) * kDeviationToSigma / std::sqrt(2.0f);
    std::vector<float> sorted = in.Levels;
    std::sort(sorted.begin(), sorted.end());
    const auto quantile = [&](double q) { return sorted[std::size_t(q * double(sorted.size() - 1) + 0.5)]; };
    in.Low = quantile(kAnatomy.PictureQuantile);
    in.Median = quantile(0.5);
    in.High = quantile(1 - kAnatomy.PictureQuantile);
    in.BandLow = quantile(1 - kAnatomy.RingQuantile);
    in.BandHigh = quantile(kAnatomy.RingQuantile);
    return in;
}

// A band of film base just inside a side, stepping into the picture: Edge is
// the picture's first pixel from the side. The base is the film's extreme, so
// the band lies beyond most of the picture, on the side the step comes from.
struct TRing {
    std::int32_t Edge = 0;
    float Level = 0, After = 0;
};

// The level just past a band that ends before `end`: the blur left out.
float LevelAfter(const TSideReading& s, std::int32_t end, const TReach& pixels)
{
    float after = 0;
    for (std::int32_t i = 0; i < pixels.Band; ++i)
        after += s.Profile[std::size_t(end + pixels.Blur + i)] / float(pixels.Band);
    return after;
}

// The picture's first pixel past a band at `level` that ends before `end`:
// where the step from the band to `after` passes half way.
std::int32_t HalfWayEdge(const TSideReading& s, std::int32_t end, float level, float after, const TReach& pixels)
{
    const float half = (level + after) / 2, step = level - after;
    std::int32_t edge = end - 1;
    while (edge < end + pixels.Blur && (s.Profile[std::size_t(edge)] - half) * step > 0)
        ++edge;
    return edge;
}

// Every such band of a side. Between the side and the band may lie the film's
// edge, a holder's bar or its shadow, or sprocket holes.
// The band is flat within a share of the picture's span seen from its level, not of the reach
// from the level outside: a light box or a black holder may lie far beyond the film. A slide's
// black rebate beside a dark picture steps little in levels but by a stop or more: near black, steps
// are read as ratios against the noise of the profile's medians rather than a pixel's.
std::vector<TRing> RingCandidates(const TSideReading& s, float reach, const TInterior& picture, float apart,
                                  float noise, float nearBlack, const TReach& pixels)
{
    const float profileNoise = kAnatomy.MedianNoise * picture.Noise / std::sqrt(float(kAnatomy.Lines));
    const auto black = [&](float level, float after) {
        const float low = std::min(level, after), high = std::max(level, after);
        return level < after && level <= nearBlack && high - low >= kAnatomy.BlackStepNoises * profileNoise &&
               high >= kAnatomy.BlackStepRatio * low;
    };
    const auto clearStep = [&](float level, float after) {
        const float step = std::abs(level - after);
        return step >= kAnatomy.RingStep * reach ||
               (step >= kAnatomy.RingStepNoises * noise &&
                std::max(level, after) >= kAnatomy.RingStepRatio * std::min(level, after) + noise) ||
               black(level, after);
    };
    // Near black, the level outside stands a stop off; elsewhere a share of the picture's reach.
    const auto apartFromOutside = [&](float level, float after) {
        if (black(level, after))
            return s.Outside >= kAnatomy.RingStepRatio * level + profileNoise;
        return std::abs(level - s.Outside) > apart;
    };
    const auto span = [&](float level) { return std::max(picture.High - level, level - picture.Low); };
    const std::int32_t count = std::int32_t(s.Profile.size());
    std::vector<TRing> rings;
    for (std::int32_t k = 1 + pixels.Ring; k + pixels.Blur + pixels.Band <= count; ++k) {
        const float level = s.Profile[std::size_t(k - 1)];
        const float flatness =
            std::min(kAnatomy.RingFlat * span(level), std::max(noise, kAnatomy.RingFlatShare * level));
        std::int32_t from = k - 1;
        while (from - 1 >= 1 && std::abs(s.Profile[std::size_t(from - 1)] - s.Profile[std::size_t(k - 1)]) <= flatness)
            --from;
        if (k - from < pixels.Ring)
            continue;
        std::vector<float> band(s.Profile.begin() + from, s.Profile.begin() + k);
        TRing ring;
        ring.Level = MedianOf(band);
        ring.After = LevelAfter(s, k, pixels);
        const float step = ring.Level - ring.After;
        // A band of base is flatter than its step into the picture: across a ramp steeper than that, a
        // picture darkening or fading toward the side, it has no edge.
        const auto [bandLow, bandHigh] = std::minmax_element(band.begin(), band.end());
        if (*bandHigh - *bandLow > std::abs(step))
            continue;
        const bool extreme = step > 0 ? ring.Level >= picture.BandHigh : ring.Level <= picture.BandLow;
        // A band at the level outside is the outside reaching further in along part of the side (a
        // stitched scan's sweeps, a rounded corner), not a film base of its own.
        if (!clearStep(ring.Level, ring.After) || !extreme || !apartFromOutside(ring.Level, ring.After))
            continue;
        ring.Edge = HalfWayEdge(s, k, ring.Level, ring.After, pixels);
        rings.push_back(ring);
    }
    return rings;
}

// The band of base on each side, 0 where none: all at one level, the film
// base's, which the most sides show; on a side, the band of that level with
// the strongest step into the picture.
struct TBaseRings {
    std::array<std::int32_t, 4> Edges{};  // 0: no band on that side
    float Level = 0;
};

TBaseRings BaseRings(const std::array<std::vector<TRing>, 4>& candidates, float tolerance)
{
    TBaseRings best;
    std::int32_t mostSides = 0;
    for (const auto& list : candidates)
        for (const TRing& level : list) {
            std::array<std::int32_t, 4> edges{};
            std::int32_t sides = 0;
            for (std::size_t s = 0; s < 4; ++s) {
                const TRing* chosen = nullptr;
                for (const TRing& r : candidates[s])
                    if (std::abs(r.Level - level.Level) <= tolerance &&
                        (!chosen || std::abs(r.Level - r.After) > std::abs(chosen->Level - chosen->After)))
                        chosen = &r;
                if (chosen)
                    edges[s] = chosen->Edge, ++sides;
            }
            if (sides > mostSides)
                mostSides = sides, best = {edges, level.Level};
        }
    return best;
}

bool FitsUserFrame(const TRect& r, TPoint frameSize, std::int32_t slack)
{
    if (frameSize.X <= 0 || frameSize.Y <= 0)
        return true;
    return r.Width + slack >= frameSize.X && r.Height + slack >= frameSize.Y &&
           r.Width <= kAnatomy.MaxFrameToUser * frameSize.X + slack &&
           r.Height <= kAnatomy.MaxFrameToUser * frameSize.Y + slack;
}

// A rectangle no film's frame has, or one the user's frame does not fit.
bool FrameShaped(const TScanSamples& scan, const TRect& r, TPoint frameSize)
{
    const double aspect = double(std::max(r.Width, r.Height)) / std::min(r.Width, r.Height);
    const std::int32_t slack =
        std::max(2, std::int32_t(std::lround(kAnatomy.UserFrameSlack * std::max(scan.Width, scan.Height))));
    return aspect <= kAnatomy.MaxAspect && FitsUserFrame(r, frameSize, slack);
}

// What the frame shows: its sides, its picture, and how the two stand to the level outside.
struct TFrameReading {
    std::array<TSideReading, 4> Sides;
    TInterior In;
    std::vector<float> Bases;   // the level outside each side off the border
    std::int32_t Open = 0;      //   their count
    std::int32_t Polarity = 0;  // +1: the picture is brighter than the level outside
    float Base = 0;             // that level, the picture's side of it
    float Reach = 0;            // the picture's far end from it
    float Noise = 0;            // levels within this are one
};

TFrameReading ReadFrame(const TScanSamples& scan, const TRect& r, double tiltDegrees, const TReach& reach, bool inStrip)
{
    TFrameReading f;
    float towardsPicture = 0;
    for (std::size_t s = 0; s < 4; ++s) {
        f.Sides[s] = ReadSide(scan, r, TFrameSide(s), tiltDegrees, reach, !inStrip);
        if (!f.Sides[s].OnBorder) {
            towardsPicture += f.Sides[s].Inside - f.Sides[s].Outside;
            f.Bases.push_back(f.Sides[s].Outside);
        }
    }
    f.Open = std::int32_t(f.Bases.size());
    if (f.Bases.empty())
        return f;
    f.In = ReadInterior(scan, r, inStrip ? kAnatomy.StripInteriorPoints : kAnatomy.InteriorPoints);
    f.Polarity = towardsPicture >= 0 ? 1 : -1;
    const auto [low, high] = std::minmax_element(f.Bases.begin(), f.Bases.end());
    f.Base = f.Polarity > 0 ? *low : *high;
    f.Reach = std::max(0.0f, float(f.Polarity) * ((f.Polarity > 0 ? f.In.High : f.In.Low) - f.Base));
    f.Noise = kAnatomy.NoiseTimes * f.In.Noise;
    return f;
}

// A flat field clearly off the level outside is bare base in a holder or a blank frame.
bool HoldsPicture(const TFrameReading& f)
{
    const float spread = f.In.High - f.In.Low;
    // Pixel noise alone spans one level: a small reach, bare film on a light box barely brighter, lowers
    // the share of it a picture must span down to that.
    return f.Reach > f.Noise && spread > f.Noise &&
           (spread >= kAnatomy.PictureSpread * f.Reach || spread >= kAnatomy.PictureNoise * f.In.Noise);
}

// Levels within this are one, for telling base from the outside.
float ApartOf(const TFrameReading& f) { return kAnatomy.RingApart * f.Reach + f.Noise; }

// The band of base on each side when the rectangle is the film's outline; all 0 when it is not.
TBaseRings OutlineBands(const TFrameReading& f, const TReach& reach, float fullScale)
{
    std::array<std::vector<TRing>, 4> candidates;
    for (std::size_t s = 0; s < 4; ++s)
        if (!f.Sides[s].OnBorder)
            candidates[s] = RingCandidates(f.Sides[s], f.Reach, f.In, ApartOf(f), f.Noise,
                                           kAnatomy.LeastNegativeBase * fullScale, reach);
    return BaseRings(candidates, kAnatomy.BaseAgree * f.Reach + f.Noise);
}

// Where the picture begins inside a side that steps from the outside straight into it, past the
// bar's blurred edge: the profile's first pass half way from the one to the other; none when the two
// are not apart or a band of some other level lies between (base beyond the picture, or beyond the
// outside).
std::optional<std::int32_t> PictureStart(const TSideReading& s, float apart, const TReach& reach)
{
    const std::size_t count = s.Profile.size();
    if (count < 2)
        return std::nullopt;
    std::vector<float> deeper(s.Profile.begin() + std::ptrdiff_t(count / 2), s.Profile.end());
    const float picture = MedianOf(deeper);
    if (std::abs(picture - s.Outside) <= apart)
        return std::nullopt;
    const float half = (picture + s.Outside) / 2, toward = picture > s.Outside ? 1.0f : -1.0f;
    for (std::size_t d = 0; d < count; ++d) {
        if ((s.Profile[d] - s.Outside) * toward < -apart)
            return std::nullopt;
        if ((s.Profile[d] - half) * toward < 0)
            continue;
        // Straight at the side, the step may be the film's own edge with its band too thin to see.
        if (d == 0)
            return std::nullopt;
        // Past the bar's blurred edge the picture is reached: a slower ramp is a band of base blurred
        // into it or a picture fading into the base, where half way is no edge.
        const std::size_t end = std::min(count, d + std::size_t(reach.Ring + reach.Blur + reach.Band));
        const std::size_t reached = d + std::size_t(reach.Blur);
        for (std::size_t e = d; e < end; ++e)
            if ((s.Profile[e] - picture) * toward > apart ||
                (e >= reached && e < reached + std::size_t(reach.Band) && (picture - s.Profile[e]) * toward > apart))
                return std::nullopt;
        return std::int32_t(d);
    }
    return std::nullopt;
}

// The picture's first pixel inside a side whose band of base stands at a level already found on
// other sides: known, the band needs only to stand clear of the picture past it, toward the
// picture's middle, not as far as a band found on its own; and only as wide as a camera resolves:
// the thin dark line along a negative's frame lies nowhere near its bright base's level.
std::optional<std::int32_t> BandAtLevel(const TFrameReading& f, const TSideReading& s, float level,
                                        const TReach& pixels)
{
    const std::int32_t count = std::int32_t(s.Profile.size());
    // Within the noise: a fading picture at the base's level is not the band.
    const float tolerance = f.Noise;
    std::int32_t run = 0;
    for (std::int32_t d = 0; d + pixels.Blur + pixels.Band <= count; ++d) {
        if (std::abs(s.Profile[std::size_t(d)] - level) <= tolerance) {
            ++run;
            continue;
        }
        if (run >= kAnatomy.MinRingPixels) {
            const float after = LevelAfter(s, d, pixels);
            if (std::abs(level - after) >= kAnatomy.RingStepNoises * f.Noise &&
                std::abs(after - f.In.Median) < std::abs(level - f.In.Median))
                return HalfWayEdge(s, d, level, after, pixels);
        }
        run = 0;
    }
    return std::nullopt;
}

// Bare base outside: one level along each side, one level all round, the film's extreme.
bool BaseAround(const TFrameReading& f)
{
    for (const TSideReading& side : f.Sides)
        if (!side.OnBorder && side.OutsideSpread > kAnatomy.BaseUniform * f.Reach + f.Noise)
            return false;
    const auto [low, high] = std::minmax_element(f.Bases.begin(), f.Bases.end());
    if (*high - *low > kAnatomy.BaseAgree * f.Reach + f.Noise)
        return false;
    const float tolerance = kAnatomy.BeyondBaseLevel * f.Reach + f.Noise;
    std::size_t beyond = 0;
    for (const float v : f.In.Levels)
        beyond += float(f.Polarity) * (v - f.Base) < -tolerance;
    return double(beyond) <= kAnatomy.BeyondBaseShare * double(f.In.Levels.size());
}

TAnatomyVerdict Verdict(TAnatomyVerdict::TKind kind, TFrameDecline reason = TFrameDecline::None)
{
    TAnatomyVerdict v;
    v.Kind = kind;
    v.Reason = reason;
    return v;
}

// The frame inside the outline, each side moved in past its band.
TAnatomyVerdict WithinBands(const TFilmFrame& outline, const std::array<std::int32_t, 4>& bands)
{
    TAnatomyVerdict v = Verdict(TAnatomyVerdict::Outline);
    v.Inner = outline;
    v.Inner.Left += bands[fsLeft];
    v.Inner.Top += bands[fsTop];
    v.Inner.Width -= bands[fsLeft] + bands[fsRight];
    v.Inner.Height -= bands[fsTop] + bands[fsBottom];
    return v;
}

// The frame's own edge with bare base just outside some sides, the film's outline at the others, its
// band there too thin to be found alone: the base's level is the one outside those sides, the film's
// extreme against the picture, and a band at it lies inside each of the others.
std::optional<std::array<std::int32_t, 4>> BandsAtBaseOutside(const TFrameReading& f, const TReach& reach)
{
    const float apart = ApartOf(f);
    const auto steppingIn = [&](const TSideReading& s, float level) {
        const float step = level - s.Inside;
        return std::abs(step) > apart && (step > 0 ? level >= f.In.BandHigh : level <= f.In.BandLow);
    };
    for (const TSideReading& onBase : f.Sides) {
        const float level = onBase.Outside;
        if (onBase.OnBorder || !steppingIn(onBase, level))
            continue;
        std::array<std::int32_t, 4> bands{};
        std::int32_t banded = 0;
        bool placed = true;
        for (std::size_t side = 0; side < 4 && placed; ++side) {
            const TSideReading& s = f.Sides[side];
            if (s.OnBorder || (std::abs(s.Outside - level) <= apart && steppingIn(s, level)))
                continue;
            const std::optional<std::int32_t> edge = BandAtLevel(f, s, level, reach);
            placed = edge.has_value();
            if (edge)
                bands[side] = *edge, ++banded;
        }
        if (placed && banded > 0)
            return bands;
    }
    return std::nullopt;
}

// The frame within when the rectangle is the film's outline: a band of base just inside its sides.
std::optional<TAnatomyVerdict> WithinOutline(const TFrameReading& f, const TFilmFrame& frame, const TReach& reach,
                                             float fullScale)
{
    const TBaseRings rings = OutlineBands(f, reach, fullScale);
    std::array<std::int32_t, 4> bands = rings.Edges;
    const std::int32_t banded = std::int32_t(std::count_if(bands.begin(), bands.end(), [](auto e) { return e > 0; }));
    // A frame near the film's edge: a band of base inside the sides along it, that base just
    // outside the others.
    bool othersOnBase = banded > 0;
    for (std::size_t side = 0; side < 4; ++side)
        if (!f.Sides[side].OnBorder && bands[side] == 0 && std::abs(f.Sides[side].Outside - rings.Level) > ApartOf(f))
            othersOnBase = false;
    if (banded >= std::min(f.Open, kAnatomy.MinRingSides) || othersOnBase) {
        // A side without its band is the holder's bar over the base, the picture beginning at its
        // edge, or has its band at the others' level with a weaker step into the picture (a colour
        // negative's light parts), or is the frame's own edge with the base outside; placed there, or
        // not at all.
        if (!othersOnBase)
            for (std::size_t side = 0; side < 4; ++side)
                if (!f.Sides[side].OnBorder && bands[side] == 0) {
                    const TSideReading& s = f.Sides[side];
                    std::optional<std::int32_t> start = PictureStart(s, ApartOf(f), reach);
                    if (!start)
                        start = BandAtLevel(f, s, rings.Level, reach);
                    if (!start && std::abs(s.Outside - rings.Level) <= ApartOf(f) &&
                        std::abs(s.Inside - rings.Level) > ApartOf(f))
                        start = 0;
                    if (!start)
                        return Verdict(TAnatomyVerdict::Wrong, TFrameDecline::EdgesDisagree);
                    bands[side] = *start;
                }
        return WithinBands(frame, bands);
    }
    // On a light box far brighter than the film, a thin picture steps little from its band against the
    // reach from the box: a band found alone on one side and at its level inside every other side is the
    // film's outline all the same.
    if (banded > 0) {
        bool everySide = true;
        for (std::size_t side = 0; side < 4 && everySide; ++side)
            if (!f.Sides[side].OnBorder && bands[side] == 0) {
                const std::optional<std::int32_t> edge = BandAtLevel(f, f.Sides[side], rings.Level, reach);
                everySide = edge.has_value();
                bands[side] = edge.value_or(0);
            }
        if (everySide)
            return WithinBands(frame, bands);
    }
    if (const auto bandsAtBase = BandsAtBaseOutside(f, reach))
        return WithinBands(frame, *bandsAtBase);
    return std::nullopt;
}

}  // namespace

TAnatomyVerdict CheckFrameAnatomy(const TScanSamples& scan, const TFilmFrame& frame, TPoint frameSize,
                                  TAnatomyContext context)
{
    const bool inStrip = context == TAnatomyContext::InStrip;
    const TRect r{frame.Left, frame.Top, frame.Width, frame.Height};
    if (r.Width < kAnatomy.MinFramePixels || r.Height < kAnatomy.MinFramePixels || r.Left < 0 || r.Top < 0 ||
        r.Left + r.Width > scan.Width || r.Top + r.Height > scan.Height)
        return Verdict(TAnatomyVerdict::Wrong, TFrameDecline::EdgesDisagree);
    if (!FrameShaped(scan, r, frameSize))
        return Verdict(TAnatomyVerdict::Wrong, TFrameDecline::OtherFrameSize);
    const TReach reach = ReachOf(scan, r);
    const TFrameReading f = ReadFrame(scan, r, frame.TiltDegrees, reach, inStrip);
    if (f.Open == 0)
        return Verdict(TAnatomyVerdict::Wrong, TFrameDecline::AlreadyCut);
    // A scanner's output cropped close keeps a thin rebate on every side, which the checks below then read
    // as base; with a side on the border, so large a rectangle is the picture cut out already.
    if (context == TAnatomyContext::Lone && f.Open < 3 &&
        double(r.Width) * r.Height > kAnatomy.MaxCoverage * double(scan.Width) * scan.Height)
        return Verdict(TAnatomyVerdict::Wrong, TFrameDecline::AlreadyCut);
    const float fullScale = 65535.0f * float(BrightnessSamples(scan.SamplesPerPixel));
    // The film's outline, whatever lies beyond it: a light box far brighter than the film, a dim holder
    // around a slide's black rebate. A strip's frames lie between its gaps; a band of base inside one is a
    // bright or dark stretch of picture.
    if (context == TAnatomyContext::Lone)
        if (const auto outline = WithinOutline(f, frame, reach, fullScale))
            return *outline;
    // In a strip, the other frames at the pitch vouch for a flat or black one (over- or underexposed, night).
    if (!inStrip && !HoldsPicture(f))
        return Verdict(TAnatomyVerdict::Wrong, TFrameDecline::NoEdge);
    // Brighter than the picture, the base is a negative's, the clearest film there is, never near black;
    // a dim holder around a black slide is not it.
    if (f.Polarity < 0 && f.Base < kAnatomy.LeastNegativeBase * fullScale)
        return Verdict(TAnatomyVerdict::Wrong, TFrameDecline::NoEdge);
    // The band of base around a frame inside the film's outline was found flat, at one level, stepping into the
    // picture on every side; what lies beyond it is the holder.
    if (context == TAnatomyContext::InsideOutline)
        return Verdict(TAnatomyVerdict::Frame);

    return BaseAround(f) ? Verdict(TAnatomyVerdict::Frame)
                         : Verdict(TAnatomyVerdict::Wrong, TFrameDecline::EdgesDisagree);
}
