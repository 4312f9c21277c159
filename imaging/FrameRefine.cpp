#include "FrameRefine.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "FrameStatistics.h"
#include "FrameTuning.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

// Pixel (along, across) of a side, across counted from the side's border.
struct TSideAxes {
    std::ptrdiff_t Base = 0, Along = 0, Across = 0;  // in pixels
    std::int32_t AlongLength = 0, AcrossLength = 0;
};

TSideAxes AxesOf(const TScanSamples& scan, TFrameSide side)
{
    const std::ptrdiff_t w = scan.Width, h = scan.Height;
    switch (side) {
    case fsLeft:
        return {0, w, 1, scan.Height, scan.Width};
    case fsRight:
        return {w - 1, w, -1, scan.Height, scan.Width};
    case fsTop:
        return {0, 1, w, scan.Width, scan.Height};
    case fsBottom:
        return {(h - 1) * w, 1, -w, scan.Width, scan.Height};
    }
    return {};
}

// Every other line of [begin, end), chosen by the distance from the middle of
// [from, to), so reversing the side picks the same lines.
std::vector<std::int32_t> AlternateLines(std::int32_t begin, std::int32_t end, std::int32_t from, std::int32_t to)
{
    std::vector<std::int32_t> lines;
    for (std::int32_t a = begin; a < end; ++a)
        if ((std::abs(2 * a - (from + to - 1)) / 2) % 2 == 0)
            lines.push_back(a);
    return lines;
}

// Brightness summed over the lines at each across position of [acrossFrom, acrossTo).
std::vector<std::int64_t> Profile(const TScanSamples& scan, const TSideAxes& axes,
                                  const std::vector<std::int32_t>& lines, std::int32_t acrossFrom,
                                  std::int32_t acrossTo)
{
    const std::int32_t colours = BrightnessSamples(scan.SamplesPerPixel);
    const std::int32_t spp = scan.SamplesPerPixel;
    auto brightness = [&](std::ptrdiff_t pixel) {
        const std::uint16_t* p = scan.Samples.data() + pixel * spp;
        std::int64_t sum = 0;
        for (std::int32_t s = 0; s < colours; ++s)
            sum += p[s];
        return sum;
    };
    std::vector<std::int64_t> profile(std::size_t(acrossTo - acrossFrom), 0);
    // Whichever way the side runs, the inner loop walks along an image row.
    if (axes.Along == 1) {
        for (std::int32_t q = acrossFrom; q < acrossTo; ++q) {
            const std::ptrdiff_t row = axes.Base + q * axes.Across;
            std::int64_t sum = 0;
            for (const std::int32_t a : lines)
                sum += brightness(row + a);
            profile[std::size_t(q - acrossFrom)] = sum;
        }
    } else {
        for (const std::int32_t a : lines) {
            const std::ptrdiff_t row = axes.Base + a * axes.Along;
            for (std::int32_t q = acrossFrom; q < acrossTo; ++q)
                profile[std::size_t(q - acrossFrom)] += brightness(row + q * axes.Across);
        }
    }
    return profile;
}

// The step nearest the guess among those of at least a share of the strongest:
// a strip's outline against the gate may be stronger than a thin frame's edge.
// A picture brighter than the base rises from the film's darkest point: a step
// with something much darker inward of it rises from a holder or a light box
// into its sprocket holes, not from a slide's rebate into the picture.
std::int32_t LocateStep(const std::vector<std::int64_t>& profile, std::int32_t first, std::int32_t box,
                        std::int32_t polarity, std::int32_t guess)
{
    const std::int32_t count = std::int32_t(profile.size());
    std::vector<std::int64_t> boxSum(profile.size(), 0);  // profile[i, i + box)
    for (std::int32_t i = 0; i + box <= count; ++i)
        for (std::int32_t k = 0; k < box; ++k)
            boxSum[std::size_t(i)] += profile[std::size_t(i + k)];
    std::vector<std::int64_t> darkestInward(boxSum);
    for (std::int32_t i = count - box - 1; i >= 0; --i)
        darkestInward[std::size_t(i)] = std::min(darkestInward[std::size_t(i)], darkestInward[std::size_t(i + 1)]);
    std::vector<std::int64_t> step(profile.size(), 0);
    std::vector<bool> fromBase(profile.size(), true);
    std::int64_t strongest = 0;
    for (std::int32_t i = box; i + box <= count; ++i) {
        const std::int64_t dark = boxSum[std::size_t(i - box)];
        step[std::size_t(i)] = (boxSum[std::size_t(i)] - dark) * polarity;
        // A box further out too, past the edge's blur.
        const std::int64_t darkest = std::min(dark, boxSum[std::size_t(std::max(0, i - 2 * box))]);
        fromBase[std::size_t(i)] =
            polarity < 0 || double(darkestInward[std::size_t(i)]) >= kFinder.DarkestInwardShare * double(darkest);
        if (fromBase[std::size_t(i)])
            strongest = std::max(strongest, step[std::size_t(i)]);
    }
    std::int32_t best = -1;
    for (std::int32_t i = box; i + box <= count; ++i) {
        const std::int64_t s = step[std::size_t(i)];
        const bool peak = s > 0 && s > step[std::size_t(i - 1)] && s >= step[std::size_t(i + 1 < count ? i + 1 : i)];
        if (peak && fromBase[std::size_t(i)] && double(s) >= kFinder.RivalStepShare * double(strongest) &&
            (best < 0 || std::abs(first + i - guess) < std::abs(first + best - guess)))
            best = i;
    }
    return best < 0 ? -1 : first + best;
}

// Across the left and the bottom side runs against a clockwise turn.
double ClockwiseTilt(TFrameSide side, double slope)
{
    const double angle = std::atan(slope) * kDegreesPerRadian;
    return side == fsLeft || side == fsBottom ? -angle : angle;
}

}  // namespace

double SideSlope(TFrameSide side, double tiltDegrees)
{
    const double slope = std::tan(tiltDegrees / kDegreesPerRadian);
    return side == fsLeft || side == fsBottom ? -slope : slope;
}

TRefinedEdge RefineEdge(const TScanSamples& scan, const TSideViews& views, const TCoarseFrame& coarse, TFrameSide side)
{
    TRefinedEdge result;
    const TSideAxes axes = AxesOf(scan, side);
    const TCoarseGrid& view = views.View[side];
    const std::int32_t step = view.Step;
    const std::int32_t guess = PixelBoundary(view, coarse.Boundary[side]);

    // The span along the side, between the two sides across it.
    const TSidesAcross across = SidesAcross(side);
    const std::int32_t nearEdge = PixelBoundary(views.View[across.Near], coarse.Boundary[across.Near]);
    const std::int32_t farEdge = axes.AlongLength - PixelBoundary(views.View[across.Far], coarse.Boundary[across.Far]);
    const std::int32_t length = farEdge - nearEdge;
    const std::int32_t shrink = length / kFinder.CornerShareDivisor + kFinder.CornerCells * step;
    const std::int32_t from = nearEdge + shrink, to = farEdge - shrink;
    if (to - from < kFinder.Segments * 2)
        return result;

    const std::int32_t box = std::max(kFinder.MinBoxPixels, step / 2);

    // Pieces placed symmetrically, so reversing the side reverses the pieces.
    const std::int32_t pieces = kFinder.Segments, span = to - from;
    std::vector<std::int32_t> ends(std::size_t(pieces + 1));
    for (std::int32_t i = 0; i <= pieces; ++i)
        ends[std::size_t(i)] = i <= pieces / 2 ? from + std::int32_t(std::int64_t(i) * span / pieces)
                                               : to - std::int32_t(std::int64_t(pieces - i) * span / pieces);

    std::vector<double> at, position;  // at: twice the offset from the span's middle
    for (std::int32_t i = 0; i < pieces; ++i) {
        // The grid placed the edge within a few cells at the side's middle; the
        // tilt may carry it further towards the corners.
        const std::int32_t begin = ends[std::size_t(i)], end = ends[std::size_t(i + 1)];
        const std::int32_t farthestTwice = std::max(std::abs(2 * begin - from - to), std::abs(2 * end - from - to));
        const std::int32_t reach =
            kFinder.PieceReachCells * step + std::int32_t(std::ceil(kFinder.MaxTilt * farthestTwice / 2)) + box;
        const std::int32_t acrossFrom = std::max(0, guess - reach - box);
        const std::int32_t acrossTo = std::min(axes.AcrossLength, guess + reach + box);
        const auto profile = Profile(scan, axes, AlternateLines(begin, end, from, to), acrossFrom, acrossTo);
        const std::int32_t best = LocateStep(profile, acrossFrom, box, coarse.Polarity, guess);
        if (best < 0)
            continue;
        at.push_back(double(ends[std::size_t(i)] + ends[std::size_t(i + 1)] - from - to));
        position.push_back(best);
    }
    if (std::int32_t(at.size()) < kFinder.PiecesAgreeing())
        return result;

    std::vector<double> slopes;
    for (std::size_t i = 0; i < at.size(); ++i)
        for (std::size_t j = i + 1; j < at.size(); ++j)
            slopes.push_back(2 * (position[j] - position[i]) / (at[j] - at[i]));
    const double slope = MedianOf(slopes);
    if (std::abs(slope) > kFinder.MaxSlopeToTilt * kFinder.MaxTilt)
        return result;
    result.Valid = true;
    result.TiltDegrees = ClockwiseTilt(side, slope);
    result.At = std::move(at);
    result.Position = std::move(position);
    result.HalfLength = length / 2.0;
    result.Tolerance = kFinder.PieceTolerancePixels + step / 2;
    return result;
}

std::optional<std::int32_t> PlaceEdge(const TRefinedEdge& edge, TFrameSide side, double tiltDegrees)
{
    // The frame is rigid: every side follows the tilt all four agree on.
    const double slope = SideSlope(side, tiltDegrees);
    std::vector<double> offsets;
    for (std::size_t i = 0; i < edge.At.size(); ++i)
        offsets.push_back(edge.Position[i] - slope * edge.At[i] / 2);
    const double middle = MedianOf(offsets);
    std::int32_t agreeing = 0;
    for (std::size_t i = 0; i < edge.At.size(); ++i)
        agreeing += std::abs(edge.Position[i] - (middle + slope * edge.At[i] / 2)) <= edge.Tolerance;
    if (agreeing < kFinder.PiecesAgreeing())
        return std::nullopt;
    return std::int32_t(std::nearbyint(middle + std::abs(slope) * edge.HalfLength));
}
