#include "FrameAnatomy.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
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
    return in;
}

float Quantile(std::vector<float> v, double q)
{
    std::sort(v.begin(), v.end());
    return v[std::size_t(q * double(v.size() - 1) + 0.5)];
}

// A band of film base just inside a side, stepping into the picture: Edge is
// the picture's first pixel from the side. The base is the film's extreme, so
// the band lies beyond most of the picture, on the side the step comes from.
struct TRing {
    std::int32_t Edge = 0;
    float Level = 0, After = 0;
};

// Every such band of a side. Between the side and the band may lie the film's
// edge, a holder's bar or its shadow, or sprocket holes.
std::vector<TRing> RingCandidates(const TSideReading& s, float reach, float pictureLow, float pictureHigh, float apart,
                                  const TReach& pixels)
{
    const std::int32_t b = pixels.Band, count = std::int32_t(s.Profile.size());
    const float flatness = kAnatomy.RingFlat * reach;
    std::vector<TRing> rings;
    for (std::int32_t k = 1 + pixels.Ring; k + pixels.Blur + b <= count; ++k) {
        std::int32_t from = k - 1;
        while (from - 1 >= 1 && std::abs(s.Profile[std::size_t(from - 1)] - s.Profile[std::size_t(k - 1)]) <= flatness)
            --from;
        if (k - from < pixels.Ring)
            continue;
        std::vector<float> band(s.Profile.begin() + from, s.Profile.begin() + k);
        TRing ring;
        ring.Level = MedianOf(band);
        for (std::int32_t i = 0; i < b; ++i)
            ring.After += s.Profile[std::size_t(k + pixels.Blur + i)] / float(b);
        const float step = ring.Level - ring.After;
        const bool extreme = step > 0 ? ring.Level >= pictureHigh : ring.Level <= pictureLow;
        // A band at the level outside is the outside reaching further in along part of the side (a
        // stitched scan's sweeps, a rounded corner), not a film base of its own.
        if (std::abs(step) < kAnatomy.RingStep * reach || !extreme || std::abs(ring.Level - s.Outside) <= apart)
            continue;
        // The frame begins where the step passes half way.
        const float half = (ring.Level + ring.After) / 2;
        ring.Edge = k - 1;
        while (ring.Edge < k + pixels.Blur && (s.Profile[std::size_t(ring.Edge)] - half) * step > 0)
            ++ring.Edge;
        rings.push_back(ring);
    }
    return rings;
}

// The band of base on each side, 0 where none: all at one level, the film
// base's, which the most sides show; on a side, the band of that level with
// the strongest step into the picture.
std::array<std::int32_t, 4> BaseRings(const std::array<std::vector<TRing>, 4>& candidates, float tolerance)
{
    std::array<std::int32_t, 4> best{};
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
                mostSides = sides, best = edges;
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

TAnatomyVerdict Wrong(TFrameDecline reason)
{
    TAnatomyVerdict v;
    v.Kind = TAnatomyVerdict::Wrong;
    v.Reason = reason;
    return v;
}

}  // namespace

TAnatomyVerdict CheckFrameAnatomy(const TScanSamples& scan, const TFilmFrame& frame, TPoint frameSize,
                                  TAnatomyContext context)
{
    const bool inStrip = context == TAnatomyContext::InStrip;
    const TRect r{frame.Left, frame.Top, frame.Width, frame.Height};
    if (r.Width < 16 || r.Height < 16 || r.Left < 0 || r.Top < 0 || r.Left + r.Width > scan.Width ||
        r.Top + r.Height > scan.Height)
        return Wrong(TFrameDecline::EdgesDisagree);
    const double aspect = double(std::max(r.Width, r.Height)) / std::min(r.Width, r.Height);
    const std::int32_t slack =
        std::max(2, std::int32_t(std::lround(kAnatomy.UserFrameSlack * std::max(scan.Width, scan.Height))));
    if (aspect > kAnatomy.MaxAspect || !FitsUserFrame(r, frameSize, slack))
        return Wrong(TFrameDecline::OtherFrameSize);

    const TReach reach = ReachOf(scan, r);
    std::array<TSideReading, 4> sides;
    float towardsPicture = 0;
    std::vector<float> bases;
    for (std::int32_t s = 0; s < 4; ++s) {
        sides[std::size_t(s)] = ReadSide(scan, r, TFrameSide(s), frame.TiltDegrees, reach, !inStrip);
        const TSideReading& side = sides[std::size_t(s)];
        if (!side.OnBorder) {
            towardsPicture += side.Inside - side.Outside;
            bases.push_back(side.Outside);
        }
    }
    if (bases.empty())
        return Wrong(TFrameDecline::AlreadyCut);
    const TInterior in = ReadInterior(scan, r, inStrip ? kAnatomy.StripInteriorPoints : kAnatomy.InteriorPoints);
    const std::int32_t polarity = towardsPicture >= 0 ? 1 : -1;
    const float base =
        polarity > 0 ? *std::min_element(bases.begin(), bases.end()) : *std::max_element(bases.begin(), bases.end());
    const float farEnd = polarity > 0 ? in.High : in.Low;
    const float pictureReach = std::max(0.0f, float(polarity) * (farEnd - base));
    const float noise = kAnatomy.NoiseTimes * in.Noise;
    // A flat field clearly off the level outside is bare base in a holder or a blank frame.
    const float spread = in.High - in.Low;
    // In a strip, the other frames at the pitch vouch for a flat or black one (over- or underexposed, night).
    if (!inStrip && (pictureReach <= noise ||
                     (spread < kAnatomy.PictureSpread * pictureReach && spread < kAnatomy.PictureNoise * in.Noise)))
        return Wrong(TFrameDecline::NoEdge);

    // The band of base around a frame inside the film's outline was found flat, at one level, stepping into the
    // picture on every side; what lies beyond it is the holder.
    if (context == TAnatomyContext::InsideOutline) {
        TAnatomyVerdict v;
        v.Kind = TAnatomyVerdict::Frame;
        return v;
    }

    // A band of base just inside the sides: the rectangle is the film, the frame lies within.
    const float pictureLow = Quantile(in.Levels, 1 - kAnatomy.RingQuantile);
    const float pictureHigh = Quantile(in.Levels, kAnatomy.RingQuantile);
    std::array<std::vector<TRing>, 4> candidates;
    std::int32_t open = 0;
    for (std::size_t s = 0; s < 4; ++s)
        if (!sides[s].OnBorder) {
            ++open;
            candidates[s] = RingCandidates(sides[s], pictureReach, pictureLow, pictureHigh,
                                           kAnatomy.RingApart * pictureReach + noise, reach);
        }
    const std::array<std::int32_t, 4> rings = BaseRings(candidates, kAnatomy.BaseAgree * pictureReach + noise);
    const std::int32_t ringSides =
        std::int32_t(std::count_if(rings.begin(), rings.end(), [](auto e) { return e > 0; }));
    // A strip's frames lie between its gaps; a band of base inside one is a bright or dark stretch of picture.
    if (!inStrip && ringSides >= std::min(open, kAnatomy.MinRingSides)) {
        if (ringSides < open)
            return Wrong(TFrameDecline::EdgesDisagree);
        TAnatomyVerdict v;
        v.Kind = TAnatomyVerdict::Outline;
        v.Inner = frame;
        v.Inner.Left += rings[fsLeft];
        v.Inner.Top += rings[fsTop];
        v.Inner.Width -= rings[fsLeft] + rings[fsRight];
        v.Inner.Height -= rings[fsTop] + rings[fsBottom];
        return v;
    }

    // Bare base outside: one level along each side, one level all round, the film's extreme.
    for (const TSideReading& side : sides)
        if (!side.OnBorder && side.OutsideSpread > kAnatomy.BaseUniform * pictureReach + noise)
            return Wrong(TFrameDecline::EdgesDisagree);
    const auto [low, high] = std::minmax_element(bases.begin(), bases.end());
    if (*high - *low > kAnatomy.BaseAgree * pictureReach + noise)
        return Wrong(TFrameDecline::EdgesDisagree);
    const float tolerance = kAnatomy.BeyondBaseLevel * pictureReach + noise;
    std::size_t beyond = 0;
    for (const float v : in.Levels)
        beyond += float(polarity) * (v - base) < -tolerance;
    if (double(beyond) > kAnatomy.BeyondBaseShare * double(in.Levels.size()))
        return Wrong(TFrameDecline::EdgesDisagree);
    TAnatomyVerdict v;
    v.Kind = TAnatomyVerdict::Frame;
    return v;
}
