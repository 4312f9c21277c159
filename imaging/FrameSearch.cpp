#include "FrameSearch.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "FrameStatistics.h"
#include "FrameTuning.h"

namespace {

TCoarseGrid FlippedAcross(const TCoarseGrid& grid)
{
    // Positions are symmetric, so the flipped grid keeps them as they are.
    TCoarseGrid f = grid;
    for (std::int32_t r = 0; r < grid.Rows; ++r)
        std::reverse(f.Values.begin() + std::ptrdiff_t(r) * f.Cols, f.Values.begin() + std::ptrdiff_t(r + 1) * f.Cols);
    return f;
}

// Robust spread of the grid's cell-to-cell steps: the scan's own noise and fine texture.
float CellNoise(const TCoarseGrid& g)
{
    std::vector<float> steps;
    steps.reserve(g.Values.size());
    for (std::int32_t r = 0; r < g.Rows; ++r)
        for (std::int32_t c = 0; c + 1 < g.Cols; ++c)
            steps.push_back(std::abs(g.At(r, c + 1) - g.At(r, c)));
    return MedianOf(steps) * kDeviationToSigma / std::sqrt(2.0f);
}

struct TEvidence {
    float Strength = 0;  // the step across the edge over the base's own noise
    float Step = 0, Level = 0, Noise = 0;
    float Agreement = 0;  // the share of rows whose step has the expected sign
};

// One candidate edge: per grid row along it, picture minus base across the
// boundary and the base's level, with a dead zone wide enough for the tilt.
// A picture darker than the base reads the base at the dead zone's far side; a
// brighter one from the darkest cell within the dead zone up to the edge: there
// a slide's black rebate may be a thin band, and beyond it the holder, its
// sprocket holes or the light box, all brighter than the rebate.
struct TEdgeRows {
    std::int32_t Boundary = 0;
    std::vector<float> Difference, Outside;          // the picture darker than the base
    std::vector<float> DarkDifference, DarkOutside;  // the picture brighter
    // What it showed between the sides tried across it, so each span is measured once.
    mutable std::vector<std::pair<std::array<std::int32_t, 2>, TEvidence>> Measured;
};

TEdgeRows MeasureRows(const TCoarseGrid& v, std::int32_t boundary, std::int32_t deadZone, bool darkestBase = true)
{
    // Near the border the dead zone and the outer strip shrink to what is left;
    // the outer sum is scaled to the full strip (by whole factors, so exactly).
    deadZone = std::min(deadZone, boundary - 1);
    const std::int32_t outsideCells = std::min(kFinder.StripCells, boundary - deadZone);
    const std::int32_t nearest = std::min(kFinder.BandDeadZone, deadZone);
    TEdgeRows e;
    e.Boundary = boundary;
    for (auto* rows : {&e.Difference, &e.Outside, &e.DarkDifference, &e.DarkOutside})
        rows->resize(std::size_t(v.Rows));
    for (std::int32_t r = 0; r < v.Rows; ++r) {
        float inside = 0, outside = 0;
        for (std::int32_t i = 0; i < kFinder.StripCells; ++i)
            inside += v.At(r, boundary + deadZone + i);
        for (std::int32_t i = 0; i < outsideCells; ++i)
            outside += v.At(r, boundary - deadZone - 1 - i);
        outside *= float(kFinder.StripCells / outsideCells);
        // The base runs from the film's darkest cell up to the edge: a picture
        // ramping up from the rebate raises it, so the edge is not read up the ramp.
        float base = outside;
        if (darkestBase) {
            const std::int32_t edgeCell = boundary - nearest - 1;
            std::int32_t darkestCell = edgeCell;
            for (std::int32_t c = std::max(0, boundary - deadZone - kFinder.StripCells); c < edgeCell; ++c)
                if (v.At(r, c) < v.At(r, darkestCell))
                    darkestCell = c;
            float run = 0;
            for (std::int32_t c = darkestCell; c <= edgeCell; ++c)
                run += v.At(r, c);
            base = run / float(edgeCell - darkestCell + 1) * float(kFinder.StripCells);
        }
        e.Difference[std::size_t(r)] = inside - outside;
        e.Outside[std::size_t(r)] = outside;
        e.DarkDifference[std::size_t(r)] = inside - base;
        e.DarkOutside[std::size_t(r)] = base;
    }
    return e;
}

TEvidence Evaluate(const TEdgeRows& e, std::int32_t from, std::int32_t to, std::int32_t polarity, float noiseFloor)
{
    TEvidence ev;
    if (to - from < kFinder.MinEvidenceRows)
        return ev;
    const std::vector<float>& difference = polarity > 0 ? e.DarkDifference : e.Difference;
    const std::vector<float>& outside = polarity > 0 ? e.DarkOutside : e.Outside;
    std::vector<float> diff(difference.begin() + from, difference.begin() + to);
    std::int32_t agreeing = 0;
    for (float& d : diff) {
        d *= float(polarity);
        agreeing += d > 0;
    }
    ev.Agreement = float(agreeing) / float(diff.size());
    // A low quantile rather than the median: a frame's edge runs the whole side,
    // a building's or a horizon's only part of it.
    ev.Step = LowQuantileOf(diff);
    std::vector<float> out(outside.begin() + from, outside.begin() + to);
    ev.Level = MedianOf(out);
    std::vector<float> spread(outside.begin() + from, outside.begin() + to);
    ev.Noise = std::max(MedianDeviation(spread) * kDeviationToSigma, noiseFloor);
    ev.Strength = ev.Step / ev.Noise;
    return ev;
}

TEvidence EvaluateOnce(const TEdgeRows& e, std::int32_t from, std::int32_t to, std::int32_t polarity, float noiseFloor)
{
    const std::array<std::int32_t, 2> span{from, to};
    for (const auto& [measuredSpan, evidence] : e.Measured)
        if (measuredSpan == span)
            return evidence;
    e.Measured.push_back({span, Evaluate(e, from, to, polarity, noiseFloor)});
    return e.Measured.back().second;
}

struct TSideCandidates {
    std::vector<TEdgeRows> Edges[2];  // by polarity: [0] darker picture, [1] brighter
};

// Edges seen across the middle band of the scan, strongest first.
TSideCandidates FindCandidates(const TCoarseGrid& v, float noiseFloor)
{
    TSideCandidates found;
    const std::int32_t bandFrom = std::int32_t(v.Rows * kFinder.MiddleBand), bandTo = v.Rows - bandFrom;
    const std::int32_t first = kFinder.BandDeadZone + kFinder.StripCells + 1;
    const std::int32_t last = std::int32_t(v.Cols * kFinder.MiddleBand);
    if (last <= first + 2)
        return found;
    std::vector<float> strength[2];
    for (auto& s : strength)
        s.assign(std::size_t(last + 1), 0.0f);
    for (std::int32_t c = first; c <= last; ++c) {
        const TEdgeRows rows = MeasureRows(v, c, kFinder.BandDeadZone);
        for (std::int32_t p = 0; p < 2; ++p) {
            const TEvidence ev = Evaluate(rows, bandFrom, bandTo, p ? 1 : -1, noiseFloor);
            strength[p][std::size_t(c)] = ev.Agreement >= kFinder.MinAgreement ? ev.Strength : 0;
        }
    }
    for (std::int32_t p = 0; p < 2; ++p) {
        std::vector<std::pair<float, std::int32_t>> peaks;
        for (std::int32_t c = first; c <= last; ++c) {
            const float s = strength[p][std::size_t(c)];
            bool peak = s >= kFinder.CandidateStrength;
            for (std::int32_t d = -kFinder.PeakReach; d <= kFinder.PeakReach && peak; ++d) {
                const std::int32_t n = c + d;
                if (d != 0 && n >= first && n <= last)
                    peak = d < 0 ? s > strength[p][std::size_t(n)] : s >= strength[p][std::size_t(n)];
            }
            if (peak)
                peaks.push_back({s, c});
        }
        std::stable_sort(peaks.begin(), peaks.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        if (peaks.size() > kFinder.CandidatesPerSide)
            peaks.resize(kFinder.CandidatesPerSide);
        for (const auto& [s, c] : peaks)
            found.Edges[p].push_back(MeasureRows(v, c, kFinder.SpanDeadZone(v)));
    }
    return found;
}

bool FitsFrameSize(std::int32_t extent, std::int32_t userSize, std::int32_t step)
{
    if (userSize <= 0)
        return true;
    const std::int32_t slack = kFinder.FrameSizeSlackCells * step;
    return extent >= userSize * kFinder.MinFilmToFrame - slack && extent <= userSize * kFinder.MaxFilmToFrame + slack;
}

struct TCombination {
    std::array<std::int32_t, 4> Boundary{};
    std::int32_t Polarity = 0;
    float Score = -1e30f;
    float BaseCell = 0;            // the film base's level, per grid cell
    float Tolerance = 0;           // how far past it, per cell, noise may carry the picture
    std::array<float, 4> Level{};  // the base's level outside each side
};

bool Distinct(const TCombination& a, const TCombination& b, std::int32_t cells)
{
    if (a.Polarity != b.Polarity)
        return true;
    for (std::size_t s = 0; s < 4; ++s)
        if (std::abs(a.Boundary[s] - b.Boundary[s]) > cells)
            return true;
    return false;
}

// Every side of the outer frame at or beyond the inner one's.
bool Encloses(const TCombination& outer, const TCombination& inner)
{
    for (std::size_t s = 0; s < 4; ++s)
        if (outer.Boundary[s] > inner.Boundary[s])
            return false;
    return true;
}

// Wherever the two part by more than `cells`, the inner frame's base stands a stop over the outer one's.
bool DarkerAround(const TCombination& outer, const TCombination& inner, std::int32_t cells)
{
    for (std::size_t s = 0; s < 4; ++s)
        if (inner.Boundary[s] - outer.Boundary[s] > cells && inner.Level[s] < kFinder.DarkStretchRise * outer.Level[s])
            return false;
    return true;
}

// Four edges scored as one frame, or nothing when they are not one.
std::optional<TCombination> ScoreFrame(const TSideViews& views, const std::array<const TEdgeRows*, 4>& edge,
                                       std::int32_t polarity, float noiseFloor)
{
    std::array<TEvidence, 4> ev;
    for (std::size_t s = 0; s < 4; ++s) {
        // Along a side: between the two sides across it, corners left out.
        const TSidesAcross across = SidesAcross(TFrameSide(s));
        const std::int32_t margin = kFinder.SpanDeadZone(views.View[s]) + kFinder.StripCells;
        const std::int32_t from = edge[across.Near]->Boundary + margin;
        const std::int32_t to = views.View[s].Rows - edge[across.Far]->Boundary - margin;
        ev[s] = EvaluateOnce(*edge[s], from, to, polarity, noiseFloor);
        // A faint step that holds on nearly every row is as telling as a strong one.
        const bool steady = ev[s].Agreement >= kFinder.SteadyAgreement;
        const float needed = kFinder.EdgeStrength * (steady ? kFinder.SteadyStrengthShare : 1.0f);
        if (ev[s].Strength < needed || ev[s].Agreement < kFinder.MinAgreement)
            return std::nullopt;
    }
    // Outside all four edges lies the same film base.
    float low = ev[0].Level, high = ev[0].Level, noise = 0;
    float weakest = ev[0].Step;
    std::array<float, 4> logs{};
    for (std::size_t s = 0; s < 4; ++s) {
        low = std::min(low, ev[s].Level), high = std::max(high, ev[s].Level);
        noise = std::max(noise, ev[s].Noise);
        weakest = std::min(weakest, ev[s].Step);
        logs[s] = std::log(std::min(ev[s].Strength, kFinder.StrengthCap));
    }
    // Measured against the faintest edge: a strip's outline against the gate or
    // the holder is as strong as it likes, but the level beyond it is not the base's.
    const float tolerance = kFinder.BaseLevelShare * weakest + kFinder.BaseLevelNoise * noise;
    if (high - low > tolerance)
        return std::nullopt;
    std::sort(logs.begin(), logs.end());  // one order of adding, whatever the scan's orientation
    TCombination c;
    c.Boundary = {edge[0]->Boundary, edge[1]->Boundary, edge[2]->Boundary, edge[3]->Boundary};
    c.Polarity = polarity;
    c.Score = ((logs[0] + logs[1]) + logs[2]) + logs[3];
    c.BaseCell = (low + high) / 2 / float(kFinder.StripCells);
    c.Tolerance = kFinder.BaseLevelNoise * noise / float(kFinder.StripCells);
    for (std::size_t s = 0; s < 4; ++s)
        c.Level[s] = ev[s].Level;
    return c;
}

// The film base is the film's extreme: a negative's picture is nowhere
// brighter than its base, a slide's nowhere darker. A window in a flat wall,
// the frame's best look-alike, has picture on both sides of the wall.
bool PictureBeyondBase(const TCoarseGrid& grid, const TCombination& c, std::int32_t inset)
{
    std::int64_t cells = 0, beyond = 0;
    for (std::int32_t r = c.Boundary[fsTop] + inset; r < grid.Rows - c.Boundary[fsBottom] - inset; ++r)
        for (std::int32_t col = c.Boundary[fsLeft] + inset; col < grid.Cols - c.Boundary[fsRight] - inset; ++col) {
            ++cells;
            beyond += float(c.Polarity) * (grid.At(r, col) - c.BaseCell) < -c.Tolerance;
        }
    return double(beyond) > kFinder.BeyondBaseShare * double(cells);
}

// A band of base from side to side, as between two frames of a strip: a frame holds none across it.
bool BaseAcross(const TCoarseGrid& grid, const TCombination& c, std::int32_t inset)
{
    const std::int32_t top = c.Boundary[fsTop] + inset, bottom = grid.Rows - c.Boundary[fsBottom] - inset;
    const std::int32_t left = c.Boundary[fsLeft] + inset, right = grid.Cols - c.Boundary[fsRight] - inset;
    if (top >= bottom || left >= right)
        return false;
    // The cells at the base's level counted by row and by column in one pass.
    std::vector<std::int32_t> perRow(std::size_t(bottom - top), 0), perCol(std::size_t(right - left), 0);
    for (std::int32_t r = top; r < bottom; ++r)
        for (std::int32_t col = left; col < right; ++col)
            if (float(c.Polarity) * (grid.At(r, col) - c.BaseCell) <= c.Tolerance)
                ++perRow[std::size_t(r - top)], ++perCol[std::size_t(col - left)];
    const auto across = [](const std::vector<std::int32_t>& counts, std::int32_t of) {
        return std::any_of(counts.begin(), counts.end(),
                           [&](std::int32_t n) { return double(n) >= (1 - kFinder.BeyondBaseShare) * double(of); });
    };
    return across(perRow, right - left) || across(perCol, bottom - top);
}

// The wide dead zone that lets a tilted edge through leaves a plateau of equal
// evidence; a narrow one along the chosen span finds the edge within it.
std::int32_t Sharpen(const TSideViews& views, const TCombination& c, std::size_t side, float noiseFloor)
{
    const TCoarseGrid& v = views.View[side];
    const TSidesAcross across = SidesAcross(TFrameSide(side));
    const std::int32_t from = c.Boundary[across.Near] + kFinder.StripCells;
    const std::int32_t to = v.Rows - c.Boundary[across.Far] - kFinder.StripCells;
    const std::int32_t reach = kFinder.SpanDeadZone(v);
    std::int32_t best = c.Boundary[side];
    float strongest = -1e30f;
    for (std::int32_t b = std::max(kFinder.StripCells + 1, c.Boundary[side] - reach); b <= c.Boundary[side] + reach;
         ++b) {
        const float strength =
            Evaluate(MeasureRows(v, b, kFinder.BandDeadZone, false), from, to, c.Polarity, noiseFloor).Strength;
        if (strength > strongest)
            strongest = strength, best = b;
    }
    return best;
}

}  // namespace

TSideViews BuildSideViews(const TCoarseGrid& grid, std::int32_t width, std::int32_t height)
{
    TSideViews v;
    v.Width = width;
    v.Height = height;
    v.View[fsLeft] = grid;
    v.View[fsTop] = Transposed(grid);
    v.View[fsRight] = FlippedAcross(grid);
    v.View[fsBottom] = FlippedAcross(v.View[fsTop]);
    return v;
}

std::int32_t PixelBoundary(const TCoarseGrid& view, std::int32_t boundary)
{
    const auto& at = view.ColPixel;
    return (at[std::size_t(boundary - 1)] + at[std::size_t(boundary)] + 1) / 2;
}

TCoarseFrame SearchCoarseFrame(const TSideViews& views, TPoint frameSize)
{
    TCoarseFrame result;
    const float noiseFloor =
        CellNoise(views.View[fsLeft]) * kFinder.NoiseFloorShare * std::sqrt(float(kFinder.StripCells));
    std::array<TSideCandidates, 4> candidates;
    for (std::size_t s = 0; s < 4; ++s)
        candidates[s] = FindCandidates(views.View[s], noiseFloor);

    const TCoarseGrid& left = views.View[fsLeft];
    const std::int32_t step = left.Step;
    // A faint edge smeared by the tilt peaks in several places within the dead zone.
    const std::int32_t distinct = kFinder.SpanDeadZone(left) + kFinder.DistinctCells;
    std::vector<TCombination> plausible;
    for (std::int32_t p = 0; p < 2; ++p) {
        const std::int32_t polarity = p ? 1 : -1;
        for (const TEdgeRows& l : candidates[fsLeft].Edges[p])
            for (const TEdgeRows& r : candidates[fsRight].Edges[p]) {
                const std::int32_t width = views.Width - PixelBoundary(views.View[fsLeft], l.Boundary) -
                                           PixelBoundary(views.View[fsRight], r.Boundary);
                if (!FitsFrameSize(width, frameSize.X, step))
                    continue;
                for (const TEdgeRows& t : candidates[fsTop].Edges[p])
                    for (const TEdgeRows& b : candidates[fsBottom].Edges[p]) {
                        const std::int32_t height = views.Height - PixelBoundary(views.View[fsTop], t.Boundary) -
                                                    PixelBoundary(views.View[fsBottom], b.Boundary);
                        if (!FitsFrameSize(height, frameSize.Y, step))
                            continue;
                        if (const auto c = ScoreFrame(views, {&l, &t, &r, &b}, polarity, noiseFloor))
                            plausible.push_back(*c);
                    }
            }
    }
    std::stable_sort(plausible.begin(), plausible.end(),
                     [](const TCombination& a, const TCombination& b) { return a.Score > b.Score; });
    // The best frame whose picture stays on its side of the base, and the best other one.
    TCombination best, second;
    const std::int32_t inset = kFinder.SpanDeadZone(left);
    std::size_t looked = 0;
    for (const TCombination& c : plausible) {
        if (second.Polarity != 0 || ++looked > kFinder.FramesChecked)
            break;
        if (best.Polarity != 0 && !Distinct(c, best, distinct))
            continue;
        if (PictureBeyondBase(left, c, inset))
            continue;
        (best.Polarity == 0 ? best : second) = c;
    }
    if (best.Polarity == 0) {
        result.Reason = TFrameDecline::NoEdge;
        return result;
    }
    if (second.Polarity != 0 && best.Score - second.Score < kFinder.AmbiguityMargin) {
        result.Reason = TFrameDecline::Ambiguous;
        return result;
    }
    // A slide's frame rises from its black rebate. Where another frame around it rises from a base a stop
    // darker on each side where they part, the dark band between them may be picture as well as base.
    if (best.Polarity > 0)
        for (const TCombination& c : plausible)
            if (c.Polarity > 0 && Encloses(c, best) && Distinct(c, best, distinct) && DarkerAround(c, best, distinct) &&
                !PictureBeyondBase(left, c, inset)) {
                result.Reason = TFrameDecline::Ambiguous;
                return result;
            }
    if (best.Polarity > 0 && BaseAcross(left, best, inset)) {
        result.Reason = TFrameDecline::Ambiguous;
        return result;
    }
    result.Found = true;
    for (std::size_t s = 0; s < 4; ++s)
        result.Boundary[s] = Sharpen(views, best, s, noiseFloor);
    result.Polarity = best.Polarity;
    return result;
}
