#include "FrameStrips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <cstdio>
#include <cstdlib>

#include "FrameStatistics.h"
#include "FrameTuning.h"

namespace {

// Cells of a grid, first and last included.
struct TRun {
    std::int32_t First = 0, Last = 0;
    std::int32_t Length() const { return Last - First + 1; }
};

// Pixels, the end excluded.
struct TSpan {
    std::int32_t Begin = 0, End = 0;
    std::int32_t Length() const { return End - Begin; }
};

// The scan seen with its strips running down the view: the view's rows go
// along the film, its columns across. Levels are turned so the picture lies
// above the film base whatever the film.
struct TStripView {
    const TScanSamples& Scan;
    TCoarseGrid Grid;
    bool Turned = false;  // the strips run left to right in the scan
    std::int32_t Polarity = 1;
    std::int32_t Colours = 1;

    std::int32_t AlongPixels() const { return Turned ? Scan.Width : Scan.Height; }
    std::int32_t AcrossPixels() const { return Turned ? Scan.Height : Scan.Width; }
    std::int64_t Level(std::int32_t along, std::int32_t across) const
    {
        const std::int32_t x = Turned ? along : across, y = Turned ? across : along;
        const std::uint16_t* p = Scan.Samples.data() + (std::size_t(y) * Scan.Width + x) * Scan.SamplesPerPixel;
        std::int64_t sum = 0;
        for (std::int32_t s = 0; s < Colours; ++s)
            sum += p[s];
        return Polarity > 0 ? sum : std::int64_t(Colours) * 65535 - sum;
    }
};

template <typename T>
T QuantileOf(std::vector<T> values, double share)
{
    if (values.empty())
        return 0;
    const std::size_t at = std::size_t(share * double(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(at), values.end());
    return values[at];
}

// The grid's cells turned so the picture lies above the base; as logs, a dark
// picture stands off a black rebate as clearly as a bright one.
struct TCellLevels {
    std::vector<float> Log;     // the grid's layout; linear levels unless InLog
    std::vector<float> Sorted;  // for quantiles
    float Noise = 0;            // neighbouring cells' difference in log units
    std::int32_t Polarity = 1;
    bool InLog = false;
};

TCellLevels CellLevels(const TCoarseGrid& g, std::int32_t polarity, std::int32_t colours, bool inLog)
{
    TCellLevels levels;
    levels.Polarity = polarity;
    levels.InLog = inLog;
    const float floor = float(9 * colours) * 65535.0f * kStrips.LogFloor;
    levels.Log.reserve(g.Values.size());
    for (const float v : g.Values)
        levels.Log.push_back(float(polarity) * (inLog ? std::log(v + floor) : v));
    std::vector<float> steps;
    steps.reserve(g.Values.size() * 2);
    for (std::int32_t r = 0; r < g.Rows; ++r)
        for (std::int32_t c = 0; c < g.Cols; ++c) {
            const float here = levels.Log[std::size_t(r) * g.Cols + c];
            // Both directions, so turning the scan leaves the noise as it is.
            if (c + 1 < g.Cols)
                steps.push_back(std::abs(levels.Log[std::size_t(r) * g.Cols + c + 1] - here));
            if (r + 1 < g.Rows)
                steps.push_back(std::abs(levels.Log[std::size_t(r + 1) * g.Cols + c] - here));
        }
    levels.Noise = QuantileOf(steps, kStrips.NoiseQuantile);
    levels.Sorted = levels.Log;
    std::sort(levels.Sorted.begin(), levels.Sorted.end());
    return levels;
}

// Which cells hold picture, and how far above the base a pixel's step must rise.
struct TPictureCells {
    std::vector<std::uint8_t> Picture;  // rows x cols of the view
    float PixelContrast = 0;            // the threshold above the base, per pixel, linear
};

TPictureCells ClassifyCells(const TCellLevels& levels, double baseQuantile, float contrastShare)
{
    auto at = [&](double share) { return levels.Sorted[std::size_t(share * double(levels.Sorted.size() - 1))]; };
    const float base = at(baseQuantile), bright = at(kStrips.PictureQuantile);
    const float contrast = std::max(kStrips.NoiseTimes * levels.Noise, contrastShare * (bright - base));
    TPictureCells cells;
    cells.Picture.resize(levels.Log.size());
    for (std::size_t i = 0; i < levels.Log.size(); ++i)
        cells.Picture[i] = levels.Log[i] > base + contrast;
    const double linear =
        levels.InLog
            ? std::abs(std::exp(double(levels.Polarity) * (base + contrast)) - std::exp(double(levels.Polarity) * base))
            : contrast;
    cells.PixelContrast = float(linear / 9);
    return cells;
}

TPictureCells Transposed(const TPictureCells& cells, std::int32_t rows, std::int32_t cols)
{
    TPictureCells t = cells;
    for (std::int32_t r = 0; r < rows; ++r)
        for (std::int32_t c = 0; c < cols; ++c)
            t.Picture[std::size_t(c) * rows + r] = cells.Picture[std::size_t(r) * cols + c];
    return t;
}

// Runs of indices whose share reaches `low`, holding one that reaches `core`,
// off both ends of the profile: what the scan's border cuts is not whole.
std::vector<TRun> InnerRuns(const std::vector<double>& share, double low, double core)
{
    std::vector<TRun> runs;
    const std::int32_t n = std::int32_t(share.size());
    for (std::int32_t i = 0; i < n;) {
        if (share[std::size_t(i)] < low) {
            ++i;
            continue;
        }
        TRun run{i, i};
        bool strong = false;
        while (run.Last + 1 < n && share[std::size_t(run.Last + 1)] >= low)
            ++run.Last;
        for (std::int32_t k = run.First; k <= run.Last; ++k)
            strong = strong || share[std::size_t(k)] >= core;
        if (strong && run.First > 0 && run.Last < n - 1)
            runs.push_back(run);
        i = run.Last + 1;
    }
    return runs;
}

std::vector<TRun> FindBands(const TStripView& view, const TPictureCells& cells)
{
    const TCoarseGrid& g = view.Grid;
    std::vector<double> share(std::size_t(g.Cols), 0.0);
    for (std::int32_t r = 0; r < g.Rows; ++r)
        for (std::int32_t c = 0; c < g.Cols; ++c)
            share[std::size_t(c)] += cells.Picture[std::size_t(r) * g.Cols + c];
    double strongest = 0;
    for (double& s : share)
        strongest = std::max(strongest, s /= g.Rows);
    std::vector<TRun> bands = InnerRuns(share, kStrips.BandLowShare * strongest, kStrips.BandCoreShare * strongest);
    std::int32_t widest = 0;
    for (const TRun& b : bands)
        widest = std::max(widest, b.Length());
    std::erase_if(bands, [&](const TRun& b) {
        return b.Length() < kStrips.MinCells || b.Length() < kStrips.BandWidthShare * widest;
    });
    return bands;
}

std::vector<TRun> FramesAlong(const TStripView& view, const TPictureCells& cells, const TRun& band)
{
    const TCoarseGrid& g = view.Grid;
    const std::int32_t inset = std::int32_t(band.Length() * kStrips.InnerShare);
    const std::int32_t first = band.First + inset, last = band.Last - inset;
    std::vector<double> share(std::size_t(g.Rows), 0.0);
    for (std::int32_t r = 0; r < g.Rows; ++r) {
        for (std::int32_t c = first; c <= last; ++c)
            share[std::size_t(r)] += cells.Picture[std::size_t(r) * g.Cols + c];
        share[std::size_t(r)] /= last - first + 1;
    }
    return InnerRuns(share, kStrips.FrameRowShare, kStrips.FrameRowShare);
}

bool PlausibleShape(std::int32_t along, std::int32_t across)
{
    return along >= kStrips.MinCells && across >= kStrips.MinCells && along >= kStrips.MinAspect * across &&
           along <= kStrips.MaxAspect * across;
}

// Frames of one film have one length: a run shorter by a dark end grows to
// it on the one side where it can, a run that cannot or is too long is dropped.
std::vector<TRun> KeepFilmLength(std::vector<TRun> runs, std::int32_t length, std::int32_t rows)
{
    std::vector<TRun> kept;
    const double slack = kStrips.LengthSlack * length;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const TRun run = runs[i];
        if (std::abs(run.Length() - length) <= slack) {
            kept.push_back(run);
            continue;
        }
        if (run.Length() > length || run.Length() < kStrips.ShortestDarkEnd * length)
            continue;
        const std::int32_t lowLimit = i > 0 ? runs[i - 1].Last + 2 : 1;
        const std::int32_t highLimit = i + 1 < runs.size() ? runs[i + 1].First - 2 : rows - 2;
        const TRun earlier{run.Last - length + 1, run.Last}, later{run.First, run.First + length - 1};
        const bool earlierFits = earlier.First >= lowLimit, laterFits = later.Last <= highLimit;
        if (earlierFits != laterFits)
            kept.push_back(earlierFits ? earlier : later);
    }
    return kept;
}

// The step from base to picture along a profile read from outside inward:
// the first inside position and its strength per pixel.
struct TStep {
    std::int32_t At = -1;
    double Strength = 0;
};

TStep LocateStep(const std::vector<std::int64_t>& outsideIn, std::int64_t samplesPerValue)
{
    const std::int32_t reach = 2;
    TStep best;
    std::int64_t bestDifference = 0;
    for (std::int32_t i = reach; i + reach <= std::int32_t(outsideIn.size()); ++i) {
        std::int64_t difference = 0;
        for (std::int32_t k = 0; k < reach; ++k)
            difference += outsideIn[std::size_t(i + k)] - outsideIn[std::size_t(i - 1 - k)];
        if (best.At < 0 || difference > bestDifference)
            best.At = i, bestDifference = difference;
    }
    best.Strength = double(bestDifference) / double(reach * std::max<std::int64_t>(1, samplesPerValue));
    return best;
}

// Places one side on the samples. `low` says the inside lies toward larger
// positions; the window covers [from, to] on the side's axis; `level` sums
// the scan across the side at a position.
template <typename TLevelAt>
TStep PlaceSide(std::int32_t from, std::int32_t to, bool low, std::int64_t samples, TLevelAt level)
{
    std::vector<std::int64_t> outsideIn;
    for (std::int32_t i = 0; i <= to - from; ++i)
        outsideIn.push_back(level(low ? from + i : to - i));
    TStep step = LocateStep(outsideIn, samples);
    if (step.At >= 0)
        step.At = low ? from + step.At : to - step.At + 1;  // the high side's boundary excludes its last pixel
    return step;
}

// The window of a side whose grid boundary lies between cells `outer` and `inner`.
std::array<std::int32_t, 2> SideWindow(const std::vector<std::int32_t>& pixel, std::int32_t outer, std::int32_t inner,
                                       std::int32_t step, std::int32_t length)
{
    const std::int32_t a = pixel[std::size_t(std::min(outer, inner))] - step;
    const std::int32_t b = pixel[std::size_t(std::max(outer, inner))] + step;
    return {std::max(0, a), std::min(length - 1, b)};
}

TSpan Trimmed(TSpan span)
{
    const std::int32_t trim = std::int32_t(span.Length() * kStrips.EdgeTrimShare);
    return {span.Begin + trim, span.End - trim};
}

struct TStripFrame {
    TSpan Along, Across;
};

struct TStripAnswer {
    std::vector<TStripFrame> Frames;
    std::int32_t Bands = 0;
    double Strength = 0;  // of the bands' sides, to choose between equally good readings
};

// The two sides of a band, placed on every row of its frames.
std::optional<TSpan> PlaceBand(const TStripView& view, const TRun& band, const std::vector<TSpan>& frames,
                               double minStrength, double& strength)
{
    const TCoarseGrid& g = view.Grid;
    std::int64_t rows = 0;
    for (const TSpan& f : frames)
        rows += Trimmed(f).Length();
    auto sum = [&](std::int32_t across) {
        std::int64_t total = 0;
        for (const TSpan& f : frames)
            for (std::int32_t a = Trimmed(f).Begin; a < Trimmed(f).End; ++a)
                total += view.Level(a, across);
        return total;
    };
    const auto lowWindow = SideWindow(g.ColPixel, band.First - 1, band.First, g.Step, view.AcrossPixels());
    const auto highWindow = SideWindow(g.ColPixel, band.Last + 1, band.Last, g.Step, view.AcrossPixels());
    const TStep low = PlaceSide(lowWindow[0], lowWindow[1], true, rows, sum);
    const TStep high = PlaceSide(highWindow[0], highWindow[1], false, rows, sum);
    if (low.Strength < minStrength || high.Strength < minStrength || low.At <= 0 || high.At >= view.AcrossPixels())
        return std::nullopt;
    strength += low.Strength + high.Strength;
    return TSpan{low.At, high.At};
}

// A frame's two ends along the film; an end without a clear step is set by
// the other and the film's frame length, when that is known.
std::optional<TSpan> PlaceEnds(const TStripView& view, const TRun& run, TSpan across, double minStrength,
                               std::int32_t filmLength)
{
    const TCoarseGrid& g = view.Grid;
    const TSpan inner = Trimmed(across);
    auto sum = [&](std::int32_t along) {
        std::int64_t total = 0;
        for (std::int32_t c = inner.Begin; c < inner.End; ++c)
            total += view.Level(along, c);
        return total;
    };
    const auto lowWindow = SideWindow(g.RowPixel, run.First - 1, run.First, g.Step, view.AlongPixels());
    const auto highWindow = SideWindow(g.RowPixel, run.Last + 1, run.Last, g.Step, view.AlongPixels());
    const TStep low = PlaceSide(lowWindow[0], lowWindow[1], true, inner.Length(), sum);
    const TStep high = PlaceSide(highWindow[0], highWindow[1], false, inner.Length(), sum);
    const bool lowClear = low.Strength >= minStrength && low.At > 0;
    const bool highClear = high.Strength >= minStrength && high.At < view.AlongPixels();
    if (lowClear && highClear)
        return TSpan{low.At, high.At};
    if (filmLength <= 0 || lowClear == highClear)
        return std::nullopt;
    const TSpan span = lowClear ? TSpan{low.At, low.At + filmLength} : TSpan{high.At - filmLength, high.At};
    if (span.Begin <= 0 || span.End >= view.AlongPixels())
        return std::nullopt;
    return span;
}

bool FitsUserFrame(const TStripView& view, const TStripFrame& f, TPoint frameSize)
{
    if (frameSize.X <= 0 || frameSize.Y <= 0)
        return true;
    const std::int32_t width = view.Turned ? f.Along.Length() : f.Across.Length();
    const std::int32_t height = view.Turned ? f.Across.Length() : f.Along.Length();
    return width >= kStrips.MinFrameToUser * frameSize.X && height >= kStrips.MinFrameToUser * frameSize.Y;
}

TStripAnswer ReadStrips(const TStripView& view, const TPictureCells& cells, TPoint frameSize)
{
    TStripAnswer answer;
    const std::vector<TRun> bands = FindBands(view, cells);
    std::vector<std::vector<TRun>> runs;
    std::vector<std::int32_t> lengths;
    for (const TRun& band : bands) {
        runs.push_back(FramesAlong(view, cells, band));
        std::erase_if(runs.back(), [&](const TRun& r) { return !PlausibleShape(r.Length(), band.Length()); });
        for (const TRun& r : runs.back())
            lengths.push_back(r.Length());
    }
    if (std::getenv("DBG_STRIPS")) {
        std::fprintf(stderr, "turned %d pol %d contrast %.0f bands", view.Turned, view.Polarity, cells.PixelContrast);
        for (std::size_t b = 0; b < bands.size(); ++b) {
            std::fprintf(stderr, " [%d-%d:", bands[b].First, bands[b].Last);
            for (const TRun& r : runs[b])
                std::fprintf(stderr, " %d-%d", r.First, r.Last);
            std::fprintf(stderr, "]");
        }
        std::fprintf(stderr, "\n");
    }
    if (lengths.size() < kStrips.MinFrames)
        return answer;
    const std::int32_t length = MedianOf(lengths);
    const double minStrength = kStrips.StepShare * cells.PixelContrast;
    for (std::size_t b = 0; b < bands.size(); ++b) {
        const std::vector<TRun> kept = KeepFilmLength(runs[b], length, view.Grid.Rows);
        std::vector<TSpan> coarse;
        for (const TRun& r : kept)
            coarse.push_back({view.Grid.RowPixel[std::size_t(r.First)], view.Grid.RowPixel[std::size_t(r.Last)] + 1});
        if (coarse.empty())
            continue;
        const auto across = PlaceBand(view, bands[b], coarse, minStrength, answer.Strength);
        if (!across)
            continue;
        ++answer.Bands;
        std::vector<TStripFrame> placed;
        std::vector<std::int32_t> clearLengths;
        std::vector<std::optional<TSpan>> ends;
        for (const TRun& r : kept) {
            ends.push_back(PlaceEnds(view, r, *across, minStrength, 0));
            if (ends.back())
                clearLengths.push_back(ends.back()->Length());
        }
        const std::int32_t filmLength = MedianOf(clearLengths);
        for (std::size_t i = 0; i < kept.size(); ++i) {
            const auto along = ends[i] ? ends[i] : PlaceEnds(view, kept[i], *across, minStrength, filmLength);
            if (!along)
                continue;
            const TStripFrame f{*along, *across};
            const bool overlaps = !placed.empty() && placed.back().Along.End > f.Along.Begin;
            if (!overlaps && PlausibleShape(f.Along.Length() / view.Grid.Step, f.Across.Length() / view.Grid.Step) &&
                FitsUserFrame(view, f, frameSize))
                placed.push_back(f);
        }
        answer.Frames.insert(answer.Frames.end(), placed.begin(), placed.end());
    }
    return answer;
}

bool Better(const TStripAnswer& a, const TStripAnswer& b)
{
    if (a.Frames.size() != b.Frames.size())
        return a.Frames.size() > b.Frames.size();
    return a.Bands < b.Bands;
}

}  // namespace

std::vector<TFilmFrame> FindStripFrames(const TScanSamples& scan, const TCoarseGrid& grid, TPoint frameSize)
{
    TStripAnswer best;
    bool bestTurned = false;
    const std::int32_t colours = BrightnessSamples(scan.SamplesPerPixel);
    const TCoarseGrid turnedGrid = Transposed(grid);
    // Linear levels first: a dark rebate stays base beside a black gap. Then logs, for dark
    // pictures. Holes, an open gate or a black holder may lie beyond the base either way: its
    // level is tried at several shares of the scan. An earlier reading keeps a tie.
    for (const TStripReading& reading : kStrips.Readings)
        for (const std::int32_t polarity : {1, -1}) {
            const TCellLevels levels = CellLevels(grid, polarity, colours, reading.InLog);
            for (const double quantile : kStrips.BaseQuantiles) {
                const TPictureCells cells = ClassifyCells(levels, quantile, reading.ContrastShare);
                TStripAnswer upright = ReadStrips({scan, grid, false, polarity, colours}, cells, frameSize);
                TStripAnswer turned = ReadStrips({scan, turnedGrid, true, polarity, colours},
                                                 Transposed(cells, grid.Rows, grid.Cols), frameSize);
                const bool turnedBetter =
                    Better(turned, upright) || (!Better(upright, turned) && turned.Strength > upright.Strength);
                TStripAnswer& answer = turnedBetter ? turned : upright;
                if (Better(answer, best))
                    best = std::move(answer), bestTurned = turnedBetter;
            }
        }
    std::vector<TFilmFrame> frames;
    if (best.Frames.size() < kStrips.MinFrames)
        return frames;
    for (const TStripFrame& f : best.Frames) {
        TFilmFrame frame;
        frame.Found = true;
        frame.Left = bestTurned ? f.Along.Begin : f.Across.Begin;
        frame.Top = bestTurned ? f.Across.Begin : f.Along.Begin;
        frame.Width = bestTurned ? f.Along.Length() : f.Across.Length();
        frame.Height = bestTurned ? f.Across.Length() : f.Along.Length();
        frames.push_back(frame);
    }
    return frames;
}
