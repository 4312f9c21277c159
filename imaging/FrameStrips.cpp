#include "FrameStrips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "FrameStatistics.h"
#include "FrameTuning.h"
#include "ParallelRows.h"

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
    const TCoarseGrid& Grid;
    bool Turned = false;  // the strips run left to right in the scan
    std::int32_t Polarity = 1;
    std::int32_t Colours = 1;

    std::int32_t AlongPixels() const { return Turned ? Scan.Width : Scan.Height; }
    std::int32_t AcrossPixels() const { return Turned ? Scan.Height : Scan.Width; }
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

// The grid's sampled cells in order, and the noise of their levels and of the levels' logs.
// As logs, a dark picture stands off a black rebate as clearly as a bright one; the log is
// monotonic, so a threshold on logs is one on levels and the cells are never turned into logs.
struct TCellLevels {
    std::vector<float> Sorted;     // in order at every index QuantileIndex gives, for quantiles
    std::array<float, 2> Noise{};  // neighbouring cells' difference: of the levels, of their logs
    float LogFloor = 0;            // added to a level before its log
    float Read(float level, bool inLog) const { return inLog ? std::log(level + LogFloor) : level; }
};

// Every other cell each way, placed alike from either end: enough for the
// levels' quantiles and their noise, and the same for a mirrored or turned scan.
struct TCellSample {
    std::vector<std::int32_t> Rows, Cols;
};

TCellSample SampleCells(const TCoarseGrid& g)
{
    return {SymmetricPositions(g.Rows, kStrips.QuantileStride), SymmetricPositions(g.Cols, kStrips.QuantileStride)};
}

template <typename TStepOf>
float NoiseQuantile(const std::vector<float>& values, const TCoarseGrid& g, const TCellSample& sample, TStepOf stepOf)
{
    std::vector<float> steps(sample.Rows.size() * sample.Cols.size() * 4);
    float* step = steps.data();
    const std::size_t down = std::size_t(g.Cols);
    for (const std::int32_t r : sample.Rows) {
        const float* row = values.data() + std::size_t(r) * down;
        for (const std::int32_t c : sample.Cols) {
            const float* v = row + c;
            // All four neighbours, so mirroring or turning the scan leaves the noise as it is.
            *step++ = stepOf(v[0], v[1]);
            *step++ = stepOf(v[0], v[-1]);
            *step++ = stepOf(v[0], v[down]);
            *step++ = stepOf(v[0], *(v - down));
        }
    }
    return QuantileOf(std::move(steps), kStrips.NoiseQuantile);
}

float NoiseOf(const std::vector<float>& values, const TCoarseGrid& g, const TCellSample& sample, bool inLog,
              float floor)
{
    if (!inLog)
        return NoiseQuantile(values, g, sample, [](float a, float b) { return std::abs(a - b); });
    // The logs' difference is the log of the levels' ratio: one log for the quantile, not two per step.
    return std::log(NoiseQuantile(
        values, g, sample, [floor](float a, float b) { return (std::max(a, b) + floor) / (std::min(a, b) + floor); }));
}

// Puts the values at the given indices where a full sort would, the middle
// index first and each half of the rest within its own part: far less than a sort.
void PlaceInOrder(std::vector<float>& values, std::vector<std::size_t> indices)
{
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    std::erase_if(indices, [&](std::size_t i) { return i >= values.size(); });
    struct TPart {
        std::size_t Begin, End, FirstIndex, EndIndex;  // values [Begin, End), indices [FirstIndex, EndIndex)
    };
    std::vector<TPart> parts{{0, values.size(), 0, indices.size()}};
    while (!parts.empty()) {
        const TPart part = parts.back();
        parts.pop_back();
        if (part.FirstIndex >= part.EndIndex)
            continue;
        const std::size_t middle = (part.FirstIndex + part.EndIndex) / 2, at = indices[middle];
        std::nth_element(values.begin() + std::ptrdiff_t(part.Begin), values.begin() + std::ptrdiff_t(at),
                         values.begin() + std::ptrdiff_t(part.End));
        parts.push_back({part.Begin, at, part.FirstIndex, middle});
        parts.push_back({at + 1, part.End, middle + 1, part.EndIndex});
    }
}

// Where a share's quantile lies among `count` levels in order; polarity -1 counts from the top.
std::size_t QuantileIndex(double share, std::int32_t polarity, std::size_t count)
{
    const double last = double(count - 1);
    return std::size_t((polarity > 0 ? share : 1 - share) * last);
}

// The levels' quantiles and noise, and the grid turned for strips across the scan.
TCellLevels CellLevels(const TCoarseGrid& g, std::int32_t colours, TCoarseGrid& turned)
{
    TCellLevels levels;
    levels.LogFloor = float(9 * colours) * 65535.0f * kStrips.LogFloor;
    const TCellSample sample = SampleCells(g);
    for (const std::int32_t r : sample.Rows)
        for (const std::int32_t c : sample.Cols)
            levels.Sorted.push_back(g.At(r, c));
    std::vector<std::size_t> read;
    for (const double share : kStrips.BaseQuantiles)
        for (const std::int32_t polarity : {1, -1})
            read.push_back(QuantileIndex(share, polarity, levels.Sorted.size()));
    for (const std::int32_t polarity : {1, -1})
        read.push_back(QuantileIndex(kStrips.PictureQuantile, polarity, levels.Sorted.size()));
    // Two tasks for each core: the levels' noise and their quantiles on one, the logs' noise and
    // the turned grid on the other. Each task reads the grid and writes as much again: worth the threads.
    ParallelRows(4, 4 * g.Values.size() * sizeof(float), [&](std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) {
            if (i == 0 || i == 2)
                levels.Noise[i / 2] = NoiseOf(g.Values, g, sample, i == 2, levels.LogFloor);
            else if (i == 1)
                PlaceInOrder(levels.Sorted, read);
            else
                turned = Transposed(g);
        }
    });
    return levels;
}

// Which cells hold picture, and how far above the base a pixel's step must rise.
struct TPictureCells {
    std::vector<std::uint8_t> Picture;         // the grid's layout
    std::vector<std::int32_t> PerRow, PerCol;  // cells of picture in each of the grid's rows and columns
    float PixelContrast = 0;                   // the threshold above the base, per pixel, linear
};

// Adds a row of picture cells to the columns' counts and returns the row's.
std::int32_t CountRow(const std::uint8_t* __restrict row, std::int32_t* __restrict perCol, std::int32_t cols)
{
    std::int32_t inRow = 0;
    for (std::int32_t c = 0; c < cols; ++c) {
        inRow += row[c];
        perCol[c] += row[c];
    }
    return inRow;
}

// Polarity -1 reads the levels upside down: the picture darker than the base.
void ClassifyCells(const TCellLevels& levels, bool inLog, const TCoarseGrid& g, std::int32_t polarity,
                   double baseQuantile, float contrastShare, TPictureCells& cells)
{
    auto at = [&](double share) {
        const float level = levels.Read(levels.Sorted[QuantileIndex(share, polarity, levels.Sorted.size())], inLog);
        return polarity > 0 ? level : -level;
    };
    const float base = at(baseQuantile), bright = at(kStrips.PictureQuantile);
    const float contrast = std::max(kStrips.NoiseTimes * levels.Noise[inLog], contrastShare * (bright - base));
    const float sign = float(polarity), threshold = base + contrast;
    // A log above the threshold is a level above the threshold's exp.
    const float limit = inLog ? sign * (std::exp(sign * threshold) - levels.LogFloor) : threshold;
    // Classified first and counted after, so each loop runs over plain arrays the compiler can widen.
    const std::size_t count = g.Values.size();
    cells.Picture.resize(count);
    const float* values = g.Values.data();
    std::uint8_t* picture = cells.Picture.data();
    for (std::size_t i = 0; i < count; ++i)
        picture[i] = sign * values[i] > limit;
    cells.PerRow.assign(std::size_t(g.Rows), 0);
    cells.PerCol.assign(std::size_t(g.Cols), 0);
    for (std::int32_t r = 0; r < g.Rows; ++r)
        cells.PerRow[std::size_t(r)] = CountRow(picture + std::size_t(r) * g.Cols, cells.PerCol.data(), g.Cols);
    const double linear = inLog ? std::abs(std::exp(sign * threshold) - std::exp(sign * base)) : contrast;
    cells.PixelContrast = float(linear / 9);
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

// The cells are kept in the grid's layout; a turned view reads them across.
std::vector<TRun> FindBands(const TStripView& view, const TPictureCells& cells)
{
    const std::vector<std::int32_t>& counts = view.Turned ? cells.PerRow : cells.PerCol;
    std::vector<double> share(counts.size(), 0.0);
    double strongest = 0;
    for (std::size_t i = 0; i < counts.size(); ++i)
        strongest = std::max(strongest, share[i] = double(counts[i]) / view.Grid.Rows);
    std::vector<TRun> bands = InnerRuns(share, kStrips.BandLowShare * strongest, kStrips.BandCoreShare * strongest);
    std::int32_t widest = 0;
    for (const TRun& b : bands)
        widest = std::max(widest, b.Length());
    std::erase_if(bands, [&](const TRun& b) {
        return b.Length() < kStrips.MinCells || b.Length() < kStrips.BandWidthShare * widest;
    });
    return bands;
}

// The share of picture across the band's inner part at each row along it.
std::vector<double> AlongProfile(const TStripView& view, const TPictureCells& cells, const TRun& band)
{
    const std::int32_t inset = std::int32_t(band.Length() * kStrips.InnerShare);
    const std::int32_t first = band.First + inset, last = band.Last - inset;
    const std::int32_t along = view.Grid.Rows, across = view.Grid.Cols;
    std::vector<double> share(std::size_t(along), 0.0);
    if (view.Turned) {  // the band is a run of the grid's rows
        for (std::int32_t r = first; r <= last; ++r)
            for (std::int32_t c = 0; c < along; ++c)
                share[std::size_t(c)] += cells.Picture[std::size_t(r) * along + c];
    } else {
        for (std::int32_t r = 0; r < along; ++r)
            for (std::int32_t c = first; c <= last; ++c)
                share[std::size_t(r)] += cells.Picture[std::size_t(r) * across + c];
    }
    for (double& v : share)
        v /= last - first + 1;
    return share;
}

// A strip's lone whole frame lies between frames the border cuts, across gaps of one length; a
// blank frame may lie on one side, its gap then one frame and two gaps long.
bool BetweenCutFrames(const std::vector<double>& profile, const TRun& run)
{
    const std::int32_t n = std::int32_t(profile.size());
    auto picture = [&](std::int32_t i) { return profile[std::size_t(i)] >= kStrips.FrameRowShare; };
    std::array<std::int32_t, 2> gaps{};
    for (const std::int32_t way : {-1, 1}) {
        std::int32_t i = way < 0 ? run.First - 1 : run.Last + 1, gap = 0;
        for (; i >= 0 && i < n && !picture(i); i += way)
            ++gap;
        if (i < 0 || i >= n)
            return false;
        std::int32_t shown = 0, length = 0;
        for (; i >= 0 && i < n; i += way, ++length)
            shown += picture(i);
        if (shown < kStrips.CutFramePicture * length)
            return false;
        gaps[way > 0] = gap;
    }
    const std::int32_t shorter = std::min(gaps[0], gaps[1]), longer = std::max(gaps[0], gaps[1]);
    const double slack = std::max<double>(kStrips.GapSlackCells, kStrips.LengthSlack * run.Length());
    if (shorter > kStrips.MaxGapShare * run.Length())
        return false;
    return longer - shorter <= slack || std::abs(longer - (2 * shorter + run.Length())) <= slack;
}

// A frame's size in cells against the grid's: sprocket holes and edge print are far smaller.
bool PlausibleShape(std::int32_t along, std::int32_t across, const TCoarseGrid& grid)
{
    const double least = std::max<double>(kStrips.MinCells, kStrips.MinShortSideShare * std::min(grid.Rows, grid.Cols));
    return along >= least && across >= least && along >= kStrips.MinAspect * across &&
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
// positions; `levels` holds the scan summed across the side at each position of [from, to].
TStep PlaceSide(std::int32_t from, std::int32_t to, bool low, std::int64_t samples,
                const std::vector<std::int64_t>& levels)
{
    std::vector<std::int64_t> outsideIn;
    outsideIn.reserve(std::size_t(to - from + 1));
    for (std::int32_t i = 0; i <= to - from; ++i)
        outsideIn.push_back(levels[std::size_t(low ? i : to - from - i)]);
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

// Where a side is sampled along its trimmed length: every few pixels on a
// large scan, placed alike from either end so a mirrored scan samples alike.
std::vector<std::int32_t> SamplePositions(TSpan span, std::int32_t step, std::int32_t perCell)
{
    const TSpan inner = Trimmed(span);
    std::vector<std::int32_t> at = SymmetricPositions(inner.Length(), std::max(1, step / perCell));
    for (std::int32_t& a : at)
        a += inner.Begin;
    return at;
}

struct TStripFrame {
    TSpan Along, Across;
};

struct TStripAnswer {
    std::vector<TStripFrame> Frames;
    std::int32_t Bands = 0;
    std::size_t AtPitch = 0;  // frames placed by the pitch, not by their own picture
    double Strength = 0;      // of the bands' sides, to choose between equally good readings
};

// The scan summed over the `sampled` positions at each position of a side's
// window; the inner loop walks along an image row whichever way the side runs.
std::vector<std::int64_t> SideLevels(const TStripView& view, const std::vector<std::int32_t>& sampled, bool alongSides,
                                     std::array<std::int32_t, 2> window)
{
    std::vector<std::int64_t> levels(std::size_t(std::max(0, window[1] - window[0] + 1)), 0);
    // Raw brightness summed first and turned for the polarity once at the end: the same integers.
    const TScanSamples& scan = view.Scan;
    const std::int32_t colours = view.Colours, spp = scan.SamplesPerPixel;
    auto raw = [&](std::int32_t at, std::int32_t p) {
        const std::int32_t along = alongSides ? p : at, across = alongSides ? at : p;
        const std::int32_t x = view.Turned ? along : across, y = view.Turned ? across : along;
        const std::uint16_t* px = scan.Samples.data() + (std::size_t(y) * scan.Width + x) * spp;
        std::int64_t sum = 0;
        for (std::int32_t s = 0; s < colours; ++s)
            sum += px[s];
        return sum;
    };
    if (alongSides != view.Turned) {  // the window runs along image rows
        for (const std::int32_t p : sampled)
            for (std::int32_t at = window[0]; at <= window[1]; ++at)
                levels[std::size_t(at - window[0])] += raw(at, p);
    } else {
        for (std::int32_t at = window[0]; at <= window[1]; ++at)
            for (const std::int32_t p : sampled)
                levels[std::size_t(at - window[0])] += raw(at, p);
    }
    if (view.Polarity < 0)
        for (std::int64_t& level : levels)
            level = std::int64_t(sampled.size()) * colours * 65535 - level;
    return levels;
}

// The two sides of a run of cells, placed on the samples: `sampled` are the
// positions along the sides, `alongSides` says they run along the film.
std::array<TStep, 2> PlaceSides(const TStripView& view, const TRun& run, const std::vector<std::int32_t>& sampled,
                                bool alongSides)
{
    const TCoarseGrid& g = view.Grid;
    const std::vector<std::int32_t>& pixel = alongSides ? g.ColPixel : g.RowPixel;
    const std::int32_t length = alongSides ? view.AcrossPixels() : view.AlongPixels();
    const auto low = SideWindow(pixel, run.First - 1, run.First, g.Step, length);
    const auto high = SideWindow(pixel, run.Last + 1, run.Last, g.Step, length);
    const auto samples = std::int64_t(sampled.size());
    return {PlaceSide(low[0], low[1], true, samples, SideLevels(view, sampled, alongSides, low)),
            PlaceSide(high[0], high[1], false, samples, SideLevels(view, sampled, alongSides, high))};
}

// The two sides of a band, placed on the rows of all its frames.
std::optional<TSpan> PlaceBand(const TStripView& view, const TRun& band, const std::vector<TSpan>& frames,
                               double minStrength, double& strength)
{
    std::vector<std::int32_t> rows;
    for (const TSpan& f : frames)
        for (const std::int32_t a : SamplePositions(f, view.Grid.Step, kStrips.BandSamplesPerCell))
            rows.push_back(a);
    const auto [low, high] = PlaceSides(view, band, rows, true);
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
    const auto [low, high] =
        PlaceSides(view, run, SamplePositions(across, view.Grid.Step, kStrips.SamplesPerCell), false);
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

// What the cells show: the bands, and in each the runs of one film's frame length.
struct TCellStrips {
    std::vector<TRun> Bands;
    std::vector<std::vector<TRun>> Runs;
    std::vector<std::vector<double>> Profiles;  // each band's share of picture along it
    float PixelContrast = 0;
    std::size_t Count() const
    {
        std::size_t n = 0;
        for (const auto& r : Runs)
            n += r.size();
        return n;
    }
};

TCellStrips ReadCells(const TStripView& view, const TPictureCells& cells)
{
    TCellStrips strips;
    strips.PixelContrast = cells.PixelContrast;
    const std::vector<TRun> bands = FindBands(view, cells);
    std::vector<std::vector<TRun>> runs;
    std::vector<std::vector<double>> profiles;
    std::vector<std::int32_t> lengths;
    for (const TRun& band : bands) {
        profiles.push_back(AlongProfile(view, cells, band));
        runs.push_back(InnerRuns(profiles.back(), kStrips.FrameRowShare, kStrips.FrameRowShare));
        std::erase_if(runs.back(),
                      [&](const TRun& r) { return !PlausibleShape(r.Length(), band.Length(), view.Grid); });
        for (const TRun& r : runs.back())
            lengths.push_back(r.Length());
    }
    if (lengths.empty())
        return strips;
    if (lengths.size() == 1) {  // a lone frame shows the strip it belongs to, or is no frame of a strip
        for (std::size_t b = 0; b < bands.size(); ++b)
            if (!runs[b].empty() && !BetweenCutFrames(profiles[b], runs[b].front()))
                return strips;
    }
    const std::int32_t length = MedianOf(lengths);
    for (std::size_t b = 0; b < bands.size(); ++b) {
        std::vector<TRun> kept = KeepFilmLength(runs[b], length, view.Grid.Rows);
        if (kept.empty())
            continue;
        strips.Bands.push_back(bands[b]);
        strips.Runs.push_back(std::move(kept));
        strips.Profiles.push_back(std::move(profiles[b]));
    }
    return strips;
}

// The frames of one band placed on the samples, in order along it.
std::vector<TStripFrame> PlaceBandFrames(const TStripView& view, const std::vector<TRun>& kept, TSpan across,
                                         double minStrength, TPoint frameSize)
{
    std::vector<TStripFrame> placed;
    std::vector<std::int32_t> clearLengths;
    std::vector<std::optional<TSpan>> ends;
    for (const TRun& r : kept) {
        ends.push_back(PlaceEnds(view, r, across, minStrength, 0));
        if (ends.back())
            clearLengths.push_back(ends.back()->Length());
    }
    const std::int32_t filmLength = MedianOf(clearLengths);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const auto along = ends[i] ? ends[i] : PlaceEnds(view, kept[i], across, minStrength, filmLength);
        if (!along)
            continue;
        const TStripFrame f{*along, across};
        const bool overlaps = !placed.empty() && placed.back().Along.End > f.Along.Begin;
        if (!overlaps &&
            PlausibleShape(f.Along.Length() / view.Grid.Step, f.Across.Length() / view.Grid.Step, view.Grid) &&
            FitsUserFrame(view, f, frameSize))
            placed.push_back(f);
    }
    return placed;
}

// The film's pitch: the least step between neighbouring frames of a band, when
// every other step is a whole number of it; 0 when the steps disagree. The gap
// between frames is short against their `length`: a least step leaving a longer
// one spans frames missed or left blank, and is split evenly among them.
std::int32_t FilmPitch(const std::vector<std::vector<TStripFrame>>& bands, std::int32_t length)
{
    std::vector<std::int32_t> steps;
    for (const auto& frames : bands)
        for (std::size_t i = 1; i < frames.size(); ++i)
            steps.push_back(frames[i].Along.Begin - frames[i - 1].Along.Begin);
    if (steps.empty())
        return 0;
    std::int32_t pitch = *std::min_element(steps.begin(), steps.end());
    const double longest = length * (1 + kStrips.MaxGapShare);
    if (length > 0 && pitch > longest)
        pitch = std::int32_t(std::lround(pitch / std::ceil(pitch / longest)));
    for (const std::int32_t step : steps) {
        const double times = std::round(double(step) / pitch);
        if (std::abs(step - times * pitch) > kStrips.PitchSlack * pitch)
            return 0;
    }
    return pitch;
}

// The grid's cells whose centres lie in a span of pixels along the film.
TRun CellsOf(const TStripView& view, TSpan span)
{
    const std::vector<std::int32_t>& at = view.Grid.RowPixel;
    const auto first = std::lower_bound(at.begin(), at.end(), span.Begin);
    const auto end = std::lower_bound(at.begin(), at.end(), span.End);
    return {std::int32_t(first - at.begin()), std::int32_t(end - at.begin()) - 1};
}

// A place at the film's pitch where no frame was placed holds one when enough
// of its rows show picture: a frame whose ends vanish into a dark rebate. An
// unexposed frame shows none and stays a gap.
std::optional<TStripFrame> FrameAtPitch(const TStripView& view, const std::vector<double>& profile, TSpan along,
                                        std::int32_t gap, TSpan across, double minStrength)
{
    if (along.Begin <= 0 || along.End >= view.AlongPixels())
        return std::nullopt;
    // The gaps either side hold no picture somewhere where the pitch puts them, for the spacing may be
    // irregular; at the border, a frame the border cuts would.
    for (const std::int32_t from : {along.Begin - gap, along.End}) {
        const TRun near = CellsOf(view, {from, from + gap + 1});
        bool clear = false;
        for (std::int32_t c = std::max(0, near.First); c <= std::min(near.Last, view.Grid.Rows - 1); ++c)
            clear = clear || profile[std::size_t(c)] < kStrips.FrameRowShare;
        if (!clear)
            return std::nullopt;
    }
    const TRun cells = CellsOf(view, along);
    const std::int32_t trim = std::int32_t(cells.Length() * kStrips.EdgeTrimShare);
    std::int32_t rows = 0;
    double picture = 0;
    for (std::int32_t r = cells.First + trim; r <= cells.Last - trim; ++r, ++rows)
        picture += profile[std::size_t(r)];
    // Dust and hairs are dark: against a bright base they pass for picture, against a dark one they vanish.
    const double least = view.Polarity > 0 ? kStrips.PitchPictureOnDark : kStrips.PitchPictureOnBright;
    if (rows <= 0 || picture < least * rows)
        return std::nullopt;
    // An end that shows places the frame; the pitch alone otherwise.
    if (const auto placed = PlaceEnds(view, cells, across, minStrength, along.Length()))
        if (std::abs(placed->Begin - along.Begin) <= kStrips.PitchSlack * along.Length())
            return TStripFrame{*placed, across};
    return TStripFrame{along, across};
}

// Frames missed between and beside the placed ones, where the pitch says a frame lies.
std::size_t FillAtPitch(const TStripView& view, const TCellStrips& strips, std::vector<std::vector<TStripFrame>>& bands,
                        double minStrength)
{
    std::size_t filled = 0;
    std::vector<std::int32_t> lengths;
    for (const auto& frames : bands)
        for (const TStripFrame& f : frames)
            lengths.push_back(f.Along.Length());
    const std::int32_t length = MedianOf(lengths);
    const std::int32_t pitch = FilmPitch(bands, length);
    if (pitch <= length)
        return filled;
    for (std::size_t b = 0; b < bands.size(); ++b) {
        std::vector<TStripFrame>& frames = bands[b];
        if (frames.empty())
            continue;
        std::vector<std::int32_t> begins;
        for (std::int32_t at = frames.front().Along.Begin - pitch; at > 0; at -= pitch)
            begins.push_back(at);
        for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
            const std::int32_t step = frames[i + 1].Along.Begin - frames[i].Along.Begin;
            const std::int32_t times = std::int32_t(std::lround(double(step) / pitch));
            for (std::int32_t k = 1; k < times; ++k)
                begins.push_back(frames[i].Along.Begin + std::int32_t(std::lround(double(step) * k / times)));
        }
        for (std::int32_t at = frames.back().Along.Begin + pitch; at + length < view.AlongPixels(); at += pitch)
            begins.push_back(at);
        const TSpan across = frames.front().Across;
        for (const std::int32_t begin : begins) {
            const auto f =
                FrameAtPitch(view, strips.Profiles[b], {begin, begin + length}, pitch - length, across, minStrength);
            if (!f)
                continue;
            const auto next = std::lower_bound(frames.begin(), frames.end(), *f, [](const auto& a, const auto& c) {
                return a.Along.Begin < c.Along.Begin;
            });
            const bool clear = (next == frames.end() || f->Along.End < next->Along.Begin) &&
                               (next == frames.begin() || std::prev(next)->Along.End < f->Along.Begin);
            if (clear)
                frames.insert(next, *f), ++filled;
        }
    }
    return filled;
}

// Frames of one film have one size on the samples too. A frame placed from its own ends off the others'
// ends on a stretch of picture as dark as a gap, a building or a shadow across the frame; a band of
// another width is a part of a frame beside such a stretch, not a strip of its own. Two frames that
// disagree are one frame split there.
void DropOffFilmSize(std::vector<std::vector<TStripFrame>>& bands)
{
    std::vector<std::int32_t> lengths, widths;
    for (const auto& frames : bands)
        for (const TStripFrame& f : frames)
            lengths.push_back(f.Along.Length()), widths.push_back(f.Across.Length());
    const double length = MedianOf(lengths), width = MedianOf(widths);
    for (auto& frames : bands)
        std::erase_if(frames, [&](const TStripFrame& f) {
            return std::abs(f.Along.Length() - length) > kStrips.LengthSlack * length ||
                   std::abs(f.Across.Length() - width) > kStrips.LengthSlack * width;
        });
}

// `shareCores`: the bands' samples are read on several cores, when no other placing runs beside.
TStripAnswer PlaceStrips(const TStripView& view, const TCellStrips& strips, TPoint frameSize, bool shareCores)
{
    TStripAnswer answer;
    const double minStrength = kStrips.StepShare * strips.PixelContrast;
    const std::size_t count = strips.Bands.size();
    std::vector<std::vector<TStripFrame>> bands(count);
    std::vector<double> strengths(count, 0.0);
    std::vector<std::uint8_t> placed(count, 0);
    // Each band reads its own frames' pixels: a share of the scan.
    const std::size_t bandBytes =
        shareCores ? std::size_t(view.Scan.Width) * view.Scan.Height / std::max<std::size_t>(1, count) : 0;
    ParallelRows(count, bandBytes, [&](std::size_t first, std::size_t end) {
        for (std::size_t b = first; b < end; ++b) {
            const std::vector<TRun>& kept = strips.Runs[b];
            std::vector<TSpan> coarse;
            for (const TRun& r : kept)
                coarse.push_back(
                    {view.Grid.RowPixel[std::size_t(r.First)], view.Grid.RowPixel[std::size_t(r.Last)] + 1});
            const auto across = PlaceBand(view, strips.Bands[b], coarse, minStrength, strengths[b]);
            if (!across)
                continue;
            placed[b] = 1;
            bands[b] = PlaceBandFrames(view, kept, *across, minStrength, frameSize);
        }
    });
    for (std::size_t b = 0; b < count; ++b)
        answer.Bands += placed[b], answer.Strength += strengths[b];
    DropOffFilmSize(bands);
    answer.AtPitch = FillAtPitch(view, strips, bands, minStrength);
    for (const auto& frames : bands)
        answer.Frames.insert(answer.Frames.end(), frames.begin(), frames.end());
    return answer;
}

bool Better(const TStripAnswer& a, const TStripAnswer& b)
{
    if (a.Frames.size() != b.Frames.size())
        return a.Frames.size() > b.Frames.size();
    if (a.AtPitch != b.AtPitch)
        return a.AtPitch < b.AtPitch;
    return a.Bands < b.Bands;
}

// Linear levels first: a dark rebate stays base beside a black gap. Then logs, for dark
// pictures. Holes, an open gate or a black holder may lie beyond the base either way: its
// level is tried at several shares of the scan. An earlier reading keeps a tie.
struct TReading {
    std::int32_t Polarity = 1;
    TCellStrips Upright, Turned;
    std::size_t Count() const { return std::max(Upright.Count(), Turned.Count()); }
};

}  // namespace

struct TStripSearch::TState {
    TState(const TScanSamples& scan, const TCoarseGrid& grid, TPoint frameSize)
        : Scan(scan), Grid(grid), FrameSize(frameSize), Colours(BrightnessSamples(scan.SamplesPerPixel))
    {
    }

    TScanSamples Scan;
    const TCoarseGrid& Grid;
    TCoarseGrid TurnedGrid;
    TPoint FrameSize;
    std::int32_t Colours = 1;
    std::vector<TReading> Readings;  // the most frames first
    std::size_t Placed = 0;          // readings already placed on the samples
    TStripAnswer Best;
    bool BestTurned = false;
};

TStripSearch::TStripSearch(const TScanSamples& scan, const TCoarseGrid& grid, TPoint frameSize)
    : State(std::make_unique<TState>(scan, grid, frameSize))
{
    TState& s = *State;
    const TCellLevels levels = CellLevels(grid, s.Colours, s.TurnedGrid);
    // Every reading on its own, so the cores share them and the order stays the table's.
    const std::size_t quantiles = kStrips.BaseQuantiles.size(), count = kStrips.Readings.size() * 2 * quantiles;
    s.Readings.resize(count);
    ParallelRows(count, grid.Values.size() * sizeof(float), [&](std::size_t first, std::size_t end) {
        TPictureCells cells;
        for (std::size_t i = first; i < end; ++i) {
            const TStripReading& reading = kStrips.Readings[i / (2 * quantiles)];
            const std::int32_t polarity = (i / quantiles) % 2 == 0 ? 1 : -1;
            ClassifyCells(levels, reading.InLog, grid, polarity, kStrips.BaseQuantiles[i % quantiles],
                          reading.ContrastShare, cells);
            s.Readings[i] = {polarity, ReadCells({scan, grid, false, polarity, s.Colours}, cells),
                             ReadCells({scan, s.TurnedGrid, true, polarity, s.Colours}, cells)};
        }
    });
    std::stable_sort(s.Readings.begin(), s.Readings.end(),
                     [](const TReading& a, const TReading& b) { return a.Count() > b.Count(); });
}

TStripSearch::~TStripSearch() = default;

std::vector<TFilmFrame> TStripSearch::Frames(std::size_t fewest)
{
    TState& s = *State;
    // The samples are looked at only for the readings that promise the most frames; a later
    // call asking for fewer goes on where an earlier one stopped.
    for (; s.Placed < s.Readings.size(); ++s.Placed) {
        const TReading& r = s.Readings[s.Placed];
        // A reading of as many frames is still worth placing while the best owes some to the pitch.
        const std::size_t best = s.Best.Frames.size() - (s.Best.AtPitch > 0 ? 1 : 0);
        if (r.Count() < fewest || r.Count() <= best)
            break;
        // Either way the strips may run, each on a core of its own; a way without frames leaves
        // both cores to the other's bands.
        std::array<TStripAnswer, 2> answers;
        auto place = [&](std::size_t way, bool shareCores) {
            answers[way] = way == 0 ? PlaceStrips({s.Scan, s.Grid, false, r.Polarity, s.Colours}, r.Upright,
                                                  s.FrameSize, shareCores)
                                    : PlaceStrips({s.Scan, s.TurnedGrid, true, r.Polarity, s.Colours}, r.Turned,
                                                  s.FrameSize, shareCores);
        };
        if (r.Upright.Count() == 0 || r.Turned.Count() == 0)
            place(r.Upright.Count() == 0 ? 1 : 0, true);
        else
            ParallelRows(2, std::size_t(s.Scan.Width) * s.Scan.Height, [&](std::size_t first, std::size_t end) {
                for (std::size_t way = first; way < end; ++way)
                    place(way, false);
            });
        TStripAnswer &upright = answers[0], &turned = answers[1];
        const bool turnedBetter =
            Better(turned, upright) || (!Better(upright, turned) && turned.Strength > upright.Strength);
        TStripAnswer& answer = turnedBetter ? turned : upright;
        if (Better(answer, s.Best))
            s.Best = std::move(answer), s.BestTurned = turnedBetter;
    }
    std::vector<TFilmFrame> frames;
    if (s.Best.Frames.size() < fewest)
        return frames;
    for (const TStripFrame& f : s.Best.Frames) {
        TFilmFrame frame;
        frame.Found = true;
        frame.Left = s.BestTurned ? f.Along.Begin : f.Across.Begin;
        frame.Top = s.BestTurned ? f.Across.Begin : f.Along.Begin;
        frame.Width = s.BestTurned ? f.Along.Length() : f.Across.Length();
        frame.Height = s.BestTurned ? f.Across.Length() : f.Along.Length();
        frames.push_back(frame);
    }
    return frames;
}
