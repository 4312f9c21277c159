// The frame finder on generated film scans and on the real development set:
// how often it finds the frame and how far off it is, per kind of scan; on
// strip scans, whether it finds every whole frame in order; then its time for
// every frame of a strip scan about 9000 x 6000 against LoadTIFFAsWords of the
// same file, in the same run.
//
// Goals: single frames found on >= 95 % of scans with a frame; declined on
// >= 98 % of scans without one; a centre error above 2 % of the width on
// <= 1 in 100 found, <= 0.2 % at the 95th percentile; the user's frame placed
// on the answer wholly inside the exposed frame on >= 95 %. Strips: the count
// of whole frames right on >= 90 %, no two frames overlapping. Real scans:
// every edge within 1 % of the width on >= 85 % of frames, nothing reported
// on frameless scans, cut frames or gaps. Time <= half the load.
//
// --seeds=heldout (default) evaluates seeds the tuning never saw;
// --seeds=tuning the ones it was tuned on. --count=N single-frame scans (--seed=S from seed S),
// --strips=N strip scans (--strip-seed=S from seed S, to look at one case), --camera=N camera scans of a frame
// (--camera-seed=S from seed S) in a holder (thin base band, sprocket holes, perspective, a side fading into the base),
// --full=N full-size scans, --no-timing skips the time against the load. --real=FOLDER reads the TIFFs that
// realscans/make_tifs.py wrote there, --truth=FILE their truth.json (default FOLDER/../truth.json).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <thread>
#include <vector>

#include "../BenchInputs.h"
#include "CropTIFFUnit.h"
#include "FilmScanGenerator.h"
#include "FrameFinder.h"
#include "RealScanTruth.h"

namespace {

// Scan i of a run takes the run's first seed plus i, and main shifts that first seed by 200000 for
// camera scans, 300000 for strips and 500000 for full-size scans. From 1000 the tuning runs thus
// begin at 1000, 201000, 301000 and 501000, all below the held-out start.
constexpr std::uint32_t kTuningSeeds = 1000;
// Also the border PrintGoals uses to label a run: a first seed at or above it is printed as
// held-out, a lower one as tuning.
constexpr std::uint32_t kHeldOutSeeds = 900000;

// The result for one scan. Evaluate returns early for a scan without a frame, so Inside,
// CentredInside, the errors and Boxes then keep their defaults and mean nothing; whoever sums them
// has to test HasFrame first. Seed is filled in by RunEvaluation, not by Evaluate.
struct TOutcome {
    // CentredInside is the yardstick for Inside: it tells whether the user's frame would have
    // fitted if simply centred on the image, without the finder.
    bool HasFrame = false, Found = false, Inside = false, CentredInside = false;
    // Both stay 0 when nothing was found, so they may only be averaged or ranked over found
    // frames, or misses would look like perfect hits.
    double CentreError = 0, EdgeError = 0;  // percent of the image width
    TFrameDecline Reason = TFrameDecline::None;
    std::string Boxes;  // found and true, for a verbose run
    std::uint32_t Seed = 0;
};

struct TTally {
    std::vector<TOutcome> Items;
    void Add(const TOutcome& o) { Items.push_back(o); }
};

// Nearest-rank percentile without interpolation. Nine values at share 0.5 give index int(0.5 * 8 +
// 0.5) = 4, the fifth smallest; share 1 gives the largest. The vector is taken by value because it
// is sorted here and callers keep their own order.
double Percentile(std::vector<double> v, double share)
{
    // Needed before the index is worked out, since size() - 1 would wrap round on an empty vector.
    // A group in which nothing was found therefore shows 0.
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    // The cast truncates, so adding 0.5 rounds to the nearest rank, and the min keeps the index on
    // the last element at most.
    return v[std::min(v.size() - 1, std::size_t(share * double(v.size() - 1) + 0.5))];
}

// With VELLORA_FINDER_DUMP set, the scan as an RGB TIFF in that folder, to look at a case: grey
// repeated into three samples, an infrared fourth left out.
void DumpScan(const TFilmScan& scan, const std::string& name)
{
    // Worker threads call this at the same time; the callers put the seed into the name, so each
    // scan gets a file of its own.
    const char* folder = std::getenv("VELLORA_FINDER_DUMP");
    if (!folder)
        return;
    const std::size_t pixels = std::size_t(scan.Width) * scan.Height, spp = std::size_t(scan.SamplesPerPixel);
    std::vector<std::uint16_t> rgb(pixels * 3);
    for (std::size_t p = 0; p < pixels; ++p)
        for (std::size_t c = 0; c < 3; ++c)
            rgb[p * 3 + c] = scan.Samples[p * spp + (spp == 1 ? 0 : c)];
    TCropTIFF().SaveWordsAsTIFF(std::string(folder) + "/" + name + ".tif", scan.Width, scan.Height, 3, rgb, false,
                                RgbScanTags(scan.Height, 100), {});
}

// Where the window puts the user's frame: centred on the box, then clamped into the image.
bool PlacedInside(const TFilmScan& scan, TPoint size, std::int32_t left, std::int32_t top, std::int32_t width,
                  std::int32_t height)
{
    // A box at left 100 and 1000 wide with a user's frame 900 wide gives x = 100 + 50 = 150. If
    // the user's frame is wider than the box the difference is negative, and it sticks out equally
    // on both sides.
    std::int32_t x = left + (width - size.X) / 2, y = top + (height - size.Y) / 2;
    // The inner max keeps the upper bound from falling below 0 when the user's frame is larger
    // than the image, as std::clamp requires ordered bounds; the frame then starts at 0.
    x = std::clamp(x, 0, std::max(0, scan.Width - size.X));
    y = std::clamp(y, 0, std::max(0, scan.Height - size.Y));
    // Only the four corners are tested. The right and bottom ones lie at x + size.X and y +
    // size.Y, one past the last column and row the frame covers.
    for (const auto& [cx, cy] : {std::pair{x, y}, {x + size.X, y}, {x, y + size.Y}, {x + size.X, y + size.Y}})
        if (!InsideExposedFrame(scan, cx, cy))
            return false;
    return true;
}

// Runs the finder on one scan and compares its answer with the generator's truth. The generator
// passed in supplies the user's frame size, and as the caller seeds it from the scan's seed, a
// scan gets the same size on each run. Adding or reordering draws changes the figures for every
// seed.
TOutcome Evaluate(const TFilmScan& scan, std::mt19937& rng)
{
    std::uniform_real_distribution<double> u(0, 1);
    TPoint size;
    // In about three of four scans the finder is told the user's frame size. The size is drawn in
    // either case, because the placement test below needs it even when the finder did not get it.
    const bool sizeKnown = u(rng) < 0.75;
    if (scan.HasFrame) {
        // Between 87 % and 99 % of the true frame on each side, so a frame 1000 wide gives 870 to
        // 990. The braces also fix the order of the two draws, width first.
        size = {std::int32_t(scan.SizeX * (0.87 + 0.12 * u(rng))), std::int32_t(scan.SizeY * (0.87 + 0.12 * u(rng)))};
        if (std::abs(scan.Tilt) > 0.3)  // a tilted frame leaves less room: users take a smaller frame
            size = {std::int32_t(size.X * 0.98), std::int32_t(size.Y * 0.98)};
    } else {
        // With no true frame to scale from, the size comes from the image. It serves only as the
        // hint here, since such a scan returns before any placement is tested.
        size = {std::int32_t(scan.Width * (0.85 + 0.13 * u(rng))), std::int32_t(scan.Height * (0.85 + 0.13 * u(rng)))};
    }
    const TFilmFrame f = FindFilmFrame(scan.Samples, scan.Width, scan.Height, scan.SamplesPerPixel, scan.Photometric,
                                       sizeKnown ? size : TPoint{});
    TOutcome o;
    o.HasFrame = scan.HasFrame;
    o.Found = f.Found;
    o.Reason = f.Reason;
    // Nothing to measure against without a true frame; Found alone says whether the finder was
    // right to decline.
    if (!scan.HasFrame)
        return o;
    o.CentredInside = PlacedInside(scan, size, 0, 0, scan.Width, scan.Height);
    // After a decline the user's frame is judged where centring on the image puts it, so a
    // declined scan can still count as inside.
    o.Inside = f.Found ? PlacedInside(scan, size, f.Left, f.Top, f.Width, f.Height) : o.CentredInside;
    if (f.Found) {
        // Dividing by 2.0 keeps the half pixel of an odd width or height, which integer division
        // would drop.
        const double dx = (f.Left + f.Width / 2.0) - (scan.Left + scan.FrameWidth / 2.0);
        const double dy = (f.Top + f.Height / 2.0) - (scan.Top + scan.FrameHeight / 2.0);
        // Both axes are measured against the width, so errors along x and y weigh the same. On a
        // scan 1200 wide, dx 12 and dy 5 give 13 pixels, or 1.08 %.
        o.CentreError = std::hypot(dx, dy) * 100 / scan.Width;
        // Left, top, right and bottom, signed. The worst edge is kept because the centre alone
        // hides a wrong size: a box 12 pixels too small on every side of a scan 1200 wide has a
        // centre error of 0 but an edge error of 1 %.
        const double edges[4] = {double(f.Left - scan.Left), double(f.Top - scan.Top),
                                 double((f.Left + f.Width) - (scan.Left + scan.FrameWidth)),
                                 double((f.Top + f.Height) - (scan.Top + scan.FrameHeight))};
        for (double e : edges)
            o.EdgeError = std::max(o.EdgeError, std::abs(e) * 100 / scan.Width);
        o.Boxes = "found " + std::to_string(f.Left) + "," + std::to_string(f.Top) + " " + std::to_string(f.Width) +
                  "x" + std::to_string(f.Height) + ", true " + std::to_string(scan.Left) + "," +
                  std::to_string(scan.Top) + " " + std::to_string(scan.FrameWidth) + "x" +
                  std::to_string(scan.FrameHeight);
    }
    return o;
}

// One table row for a group. Found, inside and centred are shares of the scans with a frame,
// declined is a share of those without one, and the centre and edge percentiles cover found frames
// only.
void PrintRow(const std::string& name, const std::vector<TOutcome>& items)
{
    int framed = 0, found = 0, frameless = 0, declined = 0, inside = 0, centred = 0, gross = 0;
    std::vector<double> centre, edge;
    for (const TOutcome& o : items) {
        if (o.HasFrame) {
            ++framed;
            found += o.Found;
            inside += o.Inside;
            centred += o.CentredInside;
            if (o.Found) {
                centre.push_back(o.CentreError);
                edge.push_back(o.EdgeError);
                gross += o.CentreError > 2;
            }
        } else {
            ++frameless;
            declined += !o.Found;
        }
    }
    // Guards groups that lack one sort of scan: the "no frame" row has no framed scans, and its
    // shares print as 0 instead of dividing by zero.
    auto share = [](int a, int b) { return b ? 100.0 * a / b : 0.0; };
    // The order and widths of these columns have to match the heading PrintTable writes.
    std::printf("%-40s %4d %6.1f%% %6.1f%% %4d %6.1f%% %4d %6.1f%% %7.2f %6.2f %6.2f %7.2f %6.2f %6.2f\n", name.c_str(),
                framed, share(found, framed), share(inside, framed), gross, share(centred, framed), frameless,
                share(declined, frameless), Percentile(centre, 0.5), Percentile(centre, 0.95), Percentile(centre, 1),
                Percentile(edge, 0.5), Percentile(edge, 0.95), Percentile(edge, 1));
}

// The figures the goals name, in one line.
void PrintGoals(std::uint32_t firstSeed, const char* what, const std::vector<TOutcome>& items)
{
    int framed = 0, found = 0, frameless = 0, declined = 0, inside = 0, gross = 0, edgeOff = 0;
    std::vector<double> centre;
    for (const TOutcome& o : items) {
        framed += o.HasFrame, found += o.HasFrame && o.Found, inside += o.HasFrame && o.Inside;
        frameless += !o.HasFrame, declined += !o.HasFrame && !o.Found;
        // The gross and edge counts are shares of the found frames, not of all framed scans, so a
        // missed frame lowers the found rate but leaves these two untouched.
        if (o.HasFrame && o.Found) {
            centre.push_back(o.CentreError);
            gross += o.CentreError > 2;
            // Strictly above 1 %, the counterpart of the real scans' test, where an edge error of
            // exactly 1 % still passes.
            edgeOff += o.EdgeError > 1;
        }
    }
    auto share = [](int a, int b) { return b ? 100.0 * a / b : 0.0; };
    // The label follows the first seed and not the --seeds option, so a single case run with
    // --seed=1234 is announced as tuning.
    std::printf(
        "\nsynthetic %s, %s seeds from %u: found %.1f%% of %d with a frame, declined %.1f%% of %d frameless, centre "
        "error above 2%% on %.2f%% of found (%d), user frame inside %.1f%%, centre error p95 %.2f%%; an edge more "
        "than 1%% off (the real scans' wrong frame) on %.2f%% of found (%d)\n",
        what, firstSeed >= kHeldOutSeeds ? "held-out" : "tuning", firstSeed, share(found, framed), framed,
        share(declined, frameless), frameless, share(gross, found), gross, share(inside, framed),
        Percentile(centre, 0.95), share(edgeOff, found), edgeOff);
    // Each of them, as the real scans' wrong frames are listed.
    for (const TOutcome& o : items)
        if (o.HasFrame && o.Found && o.EdgeError > 1)
            std::printf("  wrong (seed %u): %s (edge off %.1f%%)\n", o.Seed, o.Boxes.c_str(), o.EdgeError);
}

void PrintTable(const char* title, const std::map<std::string, std::vector<TOutcome>>& groups)
{
    std::printf("\n%s\n%-40s %4s %7s %7s %4s %7s %4s %7s %7s %6s %6s %7s %6s %6s\n", title, "kind", "n", "found",
                "inside", ">2%", "centred", "n0", "declin", "c.med", "c.p95", "c.max", "e.med", "e.p95", "e.max");
    // The map is ordered by key, so rows come out sorted by name whatever order the scans were
    // grouped in.
    for (const auto& [name, items] : groups)
        PrintRow(name, items);
}

using TRecipeMaker = TScanRecipe (*)(std::uint32_t seed, std::int32_t longSide, bool framed);

// Generates and evaluates the scans on several threads, then groups and prints the results on the
// calling thread. Each scan depends only on its index and the first seed, so the figures do not
// change with the number of threads. The text in what appears in the headings and in the names of
// dumped files.
void RunEvaluation(std::uint32_t firstSeed, int count, std::int32_t longSide, int threads,
                   TRecipeMaker makeRecipe = RandomRecipe, const char* what = "scans")
{
    std::map<std::string, std::vector<TOutcome>> byKind, byFilm, byFormat, byScene, all;
    // Sized before the threads start, so each worker writes only its own elements and needs no
    // lock. Growing the vectors inside the workers would move elements others are writing to.
    std::vector<TOutcome> outcomes(static_cast<std::size_t>(count));
    std::vector<TScanRecipe> recipes(static_cast<std::size_t>(count));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            // Worker t takes t, t + threads, t + 2 * threads and so on: with two threads, one has
            // 0, 2, 4 and the other 1, 3, 5, so no index is handled twice.
            for (int i = t; i < count; i += threads) {
                const std::uint32_t seed = firstSeed + std::uint32_t(i);
                // Every fourth scan is asked for without a frame, so 400 scans split into 300 and
                // 100. This hangs on the index and not on the seed: the first scan of a run is
                // always asked for with a frame, whatever its seed.
                recipes[std::size_t(i)] = makeRecipe(seed, longSide, i % 4 != 3);
                const TFilmScan scan = GenerateFilmScan(recipes[std::size_t(i)]);
                DumpScan(scan, std::string(what) + "-" + std::to_string(seed));
                // The user's size gets a generator of its own, seeded from the scan's seed alone,
                // so its draws do not depend on which thread ran the scan or on what ran before.
                std::mt19937 rng(seed * 7 + 3);
                outcomes[std::size_t(i)] = Evaluate(scan, rng);
                outcomes[std::size_t(i)].Seed = seed;
            }
        });
    // All workers must have finished before the loop below reads recipes and outcomes.
    for (auto& w : workers)
        w.join();
    for (int i = 0; i < count; ++i) {
        const TScanRecipe& r = recipes[std::size_t(i)];
        const TOutcome& o = outcomes[std::size_t(i)];
        // Indexed by the numeric value of the film kind, so the order here must follow the enum;
        // the strip evaluation has the same list.
        static const char* const films[] = {"colour negative", "b&w negative", "slide"};
        all["all"].push_back(o);
        byFilm[films[int(r.Kind)]].push_back(o);
        // Scans without a frame are gathered in one row of their own, whatever format their recipe
        // holds.
        byFormat[r.Framed ? FormatName(r.Format) : "no frame"].push_back(o);
        byScene[SceneName(r.Scene) + (r.Framed ? "" : " (no frame)")].push_back(o);
        byKind[KindName(r)].push_back(o);
        // Unequal in both directions: a frame that was missed, printed with the number of the
        // decline reason, or a frame reported where there is none.
        if (std::getenv("VELLORA_FINDER_VERBOSE") && o.HasFrame != o.Found)
            std::printf("seed %u %s: %s\n", r.Seed, KindName(r).c_str(),
                        o.Found ? "false frame" : std::to_string(int(o.Reason)).c_str());
        if (std::getenv("VELLORA_FINDER_VERBOSE") && o.Found && o.HasFrame && o.EdgeError > 1)
            std::printf("seed %u %s: an edge off %.2f%% (%s)\n", r.Seed, KindName(r).c_str(), o.EdgeError,
                        o.Boxes.c_str());
        if (std::getenv("VELLORA_FINDER_VERBOSE") && o.Found && o.HasFrame && o.CentreError > 0.1)
            std::printf("seed %u %s: centre off %.2f%%\n", r.Seed, KindName(r).c_str(), o.CentreError);
    }
    std::printf("\n=== %d %s, long side %d, seeds from %u ===", count, what, longSide, firstSeed);
    PrintGoals(firstSeed, what, all["all"]);
    PrintTable("All", all);
    PrintTable("By film", byFilm);
    PrintTable("By format", byFormat);
    PrintTable("By scene", byScene);
    if (std::getenv("VELLORA_FINDER_VERBOSE"))
        PrintTable("By kind", byKind);
}

// Strip scans: the count of whole frames, each frame's edges, the order along the film.
struct TStripOutcome {
    // CountRight looks at the number alone and can hold with every frame misplaced; OrderRight
    // also demands that the frames lie where they should and come in sequence.
    bool CountRight = false, OrderRight = false;
    // Frames counts the true frames, while Close and Stray split the reported ones, so Close +
    // Stray is the number found.
    int Frames = 0, Close = 0, Stray = 0, Overlaps = 0;
    std::string Boxes;  // truth and found, for a verbose run
};

// Matches each reported frame to a true one by its edges and derives the count, order and overlap
// figures from the matches. The finder is given no frame size here.
TStripOutcome EvaluateStrip(const TFilmScan& scan)
{
    const std::vector<TFilmFrame> found =
        FindFilmFrames(scan.Samples, scan.Width, scan.Height, scan.SamplesPerPixel, scan.Photometric, {});
    TStripOutcome o;
    o.Frames = int(scan.Frames.size());
    o.CountRight = found.size() == scan.Frames.size();
    std::vector<int> matchedTo;
    for (const TFilmFrame& f : found) {
        int match = -1;
        for (std::size_t i = 0; i < scan.Frames.size(); ++i) {
            const TFrameTruth& t = scan.Frames[i];
            // The largest of the four edge distances in percent of the width, as RealEdgeError
            // measures it. On a strip scan 1200 wide, 12 pixels off still matches and 13, or 1.08
            // %, does not.
            const double e = std::max({std::abs(f.Left - t.Left), std::abs(f.Top - t.Top),
                                       std::abs(f.Left + f.Width - t.Left - t.Width),
                                       std::abs(f.Top + f.Height - t.Top - t.Height)}) *
                             100.0 / scan.Width;
            if (e <= 1.0)
                match = int(i);
        }
        o.Close += match >= 0;
        o.Stray += match < 0;
        // One entry per reported frame, in the finder's order, with -1 for a stray; the order test
        // below reads this sequence.
        matchedTo.push_back(match);
    }
    // Boxes is filled only for a verbose run and only when the count is off or a frame is stray;
    // otherwise it stays empty.
    if (std::getenv("VELLORA_FINDER_VERBOSE") && (found.size() != scan.Frames.size() || o.Stray > 0)) {
        char line[96];
        for (const TFrameTruth& t : scan.Frames) {
            std::snprintf(line, sizeof line, "  truth %d,%d %dx%d\n", t.Left, t.Top, t.Width, t.Height);
            o.Boxes += line;
        }
        for (const TFilmFrame& f : found) {
            std::snprintf(line, sizeof line, "  found %d,%d %dx%d\n", f.Left, f.Top, f.Width, f.Height);
            o.Boxes += line;
        }
    }
    // The true frames' indices must not fall along the finder's list. Three frames matched as 0,
    // 1, 2 pass; 0, 2, 1 have the right count and places but fail here.
    o.OrderRight = o.CountRight && o.Close == o.Frames && std::is_sorted(matchedTo.begin(), matchedTo.end());
    // Starting j after i visits each pair once and never compares a frame with itself.
    for (std::size_t i = 0; i < found.size(); ++i)
        for (std::size_t j = i + 1; j < found.size(); ++j) {
            const TFilmFrame &a = found[i], &b = found[j];
            // Strict comparisons, so frames that merely touch do not overlap: one from 0 to 100
            // and the next starting at 100 count as apart.
            o.Overlaps += a.Left < b.Left + b.Width && b.Left < a.Left + a.Width && a.Top < b.Top + b.Height &&
                          b.Top < a.Top + a.Height;
        }
    return o;
}

// Count and order are shares of the scans in a group, close is a share of their true frames, and
// stray and overlaps are plain totals.
void PrintStripTable(const char* title, const std::map<std::string, std::vector<TStripOutcome>>& groups)
{
    std::printf("\n%s\n%-40s %4s %7s %7s %7s %6s %6s\n", title, "kind", "n", "count", "order", "close", "stray",
                "overl");
    for (const auto& [name, items] : groups) {
        int count = 0, order = 0, frames = 0, close = 0, stray = 0, overlaps = 0;
        for (const TStripOutcome& o : items) {
            count += o.CountRight, order += o.OrderRight, frames += o.Frames, close += o.Close;
            stray += o.Stray, overlaps += o.Overlaps;
        }
        // Never zero: a group comes into being when its first outcome is pushed into it.
        const double n = double(items.size());
        std::printf("%-40s %4zu %6.1f%% %6.1f%% %6.1f%% %6d %6d\n", name.c_str(), items.size(), 100.0 * count / n,
                    100.0 * order / n, frames ? 100.0 * close / frames : 0.0, stray, overlaps);
    }
}

// The strip counterpart of RunEvaluation, with the same split of indices over threads and the same
// grouping afterwards. Here every scan comes from RandomStripRecipe, with no share set aside for
// scans without a frame.
void RunStripEvaluation(std::uint32_t firstSeed, int count, std::int32_t longSide, int threads)
{
    std::vector<TStripOutcome> outcomes(static_cast<std::size_t>(count));
    std::vector<TScanRecipe> recipes(static_cast<std::size_t>(count));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int i = t; i < count; i += threads) {
                recipes[std::size_t(i)] = RandomStripRecipe(firstSeed + std::uint32_t(i), longSide);
                const TFilmScan scan = GenerateFilmScan(recipes[std::size_t(i)]);
                outcomes[std::size_t(i)] = EvaluateStrip(scan);
                DumpScan(scan, "strip-" + std::to_string(firstSeed + i));
            }
        });
    for (auto& w : workers)
        w.join();
    std::map<std::string, std::vector<TStripOutcome>> all, byFormat, byLayout, byLook;
    for (int i = 0; i < count; ++i) {
        const TScanRecipe& r = recipes[std::size_t(i)];
        const TStripOutcome& o = outcomes[std::size_t(i)];
        all["all"].push_back(o);
        byFormat[FormatName(r.Format)].push_back(o);
        byLayout[std::to_string(r.Strips) + " strip(s), " + (r.Portrait ? "vertical" : "horizontal")].push_back(o);
        static const char* const films[] = {"colour negative", "b&w negative", "slide"};
        // These rows overlap: a scan is entered under its film and again under each trait tested
        // below, so the sizes of the groups can add up to more than the number of scans.
        byLook[std::string(films[int(r.Kind)]) + (r.Inverted ? " inverted" : "")].push_back(o);
        // Zero is a valid frame index, so only a negative value means that no frame is blank.
        if (r.BlankFrame >= 0)
            byLook["a blank frame"].push_back(o);
        if (r.GapJitter > 0)
            byLook["irregular spacing"].push_back(o);
        if (r.MixedExposure)
            byLook["under/over-exposed frames"].push_back(o);
        if (r.EdgePrint)
            byLook["edge print"].push_back(o);
        // If the frames all match and only their order is wrong, Boxes is empty and just the
        // counts are printed.
        if (std::getenv("VELLORA_FINDER_VERBOSE") && !o.OrderRight)
            std::printf("strip seed %u %s%s: %d frames, %d close, %d stray\n%s", r.Seed, KindName(r).c_str(),
                        r.BlankFrame >= 0 ? ", a blank frame" : "", o.Frames, o.Close, o.Stray, o.Boxes.c_str());
    }
    std::printf("\n=== %d strip scans, long side %d, seeds from %u ===", count, longSide, firstSeed);
    PrintStripTable("Strips (count: the number of whole frames right; close: frames with every edge within 1 % of "
                    "the width)",
                    all);
    PrintStripTable("By format", byFormat);
    PrintStripTable("By layout", byLayout);
    PrintStripTable("By film and look", byLook);
}

// The full-size scan for timing, written once to /var/tmp.
struct TTimingScan {
    TFilmScan Scan;
    std::string Path;
};

// Built and written on the first call, then shared by both benchmarks and PrintFinderAgainstLoad,
// so all of them work on the same pixels. The file stays on disk until main removes it.
const TTimingScan& TimingScan()
{
    static const TTimingScan timing = [] {
        TTimingScan t;
        // Three 35 mm strips of five frames: every frame is looked for.
        TScanRecipe r = RandomStripRecipe(kHeldOutSeeds - 1, 9000);
        r.Kind = TFilmKind::ColourNegative;
        r.Format = TFilmFormat::Film35;
        r.StripFrames = 5;
        r.Strips = 3;
        // Fixed at three because the file is saved with three samples per pixel and the timed
        // finder calls pass 3 as a constant.
        r.Samples = 3;
        r.Portrait = false;
        t.Scan = GenerateFilmScan(r);
        // The process id keeps two runs on the same machine from overwriting or deleting each
        // other's file.
        t.Path = "/var/tmp/vellora-finder-" + std::to_string(getpid()) + ".tif";
        const TTIFFTagList tags = RgbScanTags(t.Scan.Height, 100);
        TCropTIFF().SaveWordsAsTIFF(t.Path, t.Scan.Width, t.Scan.Height, 3, t.Scan.Samples, false, tags, {});
        return t;
    }();
    return timing;
}

// The array is local, so allocating and releasing it is part of the time measured for a load.
void LoadTimingScan(const std::string& path)
{
    TCropTIFF reader;
    int w, h, spp;
    std::uint16_t photometric;
    bool bigEndian;
    TSampleArray samples;
    reader.LoadTIFFAsWords(path, w, h, spp, photometric, bigEndian, samples);
    benchmark::DoNotOptimize(samples.data());
}

void BM_LoadTIFFAsWords(benchmark::State& state)
{
    // Fetched before the loop, so that generating and writing the scan never falls into the
    // measured time. The finder's benchmark does the same.
    const TTimingScan& t = TimingScan();
    for (auto _ : state)
        LoadTimingScan(t.Path);
}

void BM_FindFilmFrame(benchmark::State& state)
{
    const TTimingScan& t = TimingScan();
    const TFilmScan& s = t.Scan;
    for (auto _ : state) {
        const std::vector<TFilmFrame> f = FindFilmFrames(s.Samples, s.Width, s.Height, 3, 2, {});
        benchmark::DoNotOptimize(f.data());
    }
}

// Finder and loader taken in turns, so both meet the same load of a shared machine.
void PrintFinderAgainstLoad()
{
    // If this is the first use, the scan is generated and written here, ahead of any timing.
    const TTimingScan& t = TimingScan();
    auto seconds = [](auto&& body) {
        const auto start = std::chrono::steady_clock::now();
        body();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    auto load = [&] { LoadTimingScan(t.Path); };
    std::size_t frames = 0;
    auto find = [&] {
        const std::vector<TFilmFrame> f = FindFilmFrames(t.Scan.Samples, t.Scan.Width, t.Scan.Height, 3, 2, {});
        benchmark::DoNotOptimize(f.data());
        frames = f.size();
    };
    load();  // warm the page cache
    // The ratio is formed within each turn and its median taken afterwards, so a turn in which the
    // machine was busy slows both sides and hardly moves the result. The printed ratio can
    // therefore differ from the quotient of the two printed medians.
    std::vector<double> loads, finds, ratios;
    for (int i = 0; i < 9; ++i) {
        loads.push_back(seconds(load));
        finds.push_back(seconds(find));
        ratios.push_back(finds.back() / loads.back());
    }
    // The number of frames found is that of the last turn.
    std::printf("\n%d x %d RGB, %zu of %zu frames found, medians of 9 turns: find all %.1f ms, LoadTIFFAsWords %.1f "
                "ms, find / load %.2f\n",
                t.Scan.Width, t.Scan.Height, frames, t.Scan.Frames.size(), Percentile(finds, 0.5) * 1000,
                Percentile(loads, 0.5) * 1000, Percentile(ratios, 0.5));
}

// Wall-clock time is reported, so work done on other threads counts by how long it takes and not
// by the processor time of the calling thread.
BENCHMARK(BM_LoadTIFFAsWords)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FindFilmFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

// Reads the options, runs the quality evaluations in turn, and only then measures time: first
// finder and loader in alternation, then the registered benchmarks. A count of 0 skips its
// evaluation.
int main(int argc, char** argv)
{
    // Zero stands for a seed that was not given, so --seed=0 behaves as if the option were absent.
    std::uint32_t first = kHeldOutSeeds, singleSeed = 0, stripSeed = 0, cameraSeed = 0;
    int count = 400, fullCount = 8, stripCount = 200, cameraCount = 200, threads = 2;
    bool timing = true;
    std::string realFolder, realTruth;
    // Options not known here are handed on to the benchmark library, which expects the program's
    // name as the first entry.
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        // The numbers in the comparisons below are the lengths of the prefixes and also where the
        // value starts, so they change together with an option's name. The "=" belongs to the
        // prefix and keeps --seed= from catching --seeds=.
        if (std::strcmp(argv[i], "--seeds=tuning") == 0)
            first = kTuningSeeds;
        else if (std::strncmp(argv[i], "--count=", 8) == 0)
            count = std::atoi(argv[i] + 8);
        else if (std::strncmp(argv[i], "--real=", 7) == 0)
            realFolder = argv[i] + 7;
        else if (std::strncmp(argv[i], "--truth=", 8) == 0)
            realTruth = argv[i] + 8;
        else if (std::strncmp(argv[i], "--seed=", 7) == 0)
            singleSeed = std::uint32_t(std::atol(argv[i] + 7));
        else if (std::strncmp(argv[i], "--camera-seed=", 14) == 0)
            cameraSeed = std::uint32_t(std::atol(argv[i] + 14));
        else if (std::strncmp(argv[i], "--camera=", 9) == 0)
            cameraCount = std::atoi(argv[i] + 9);
        else if (std::strncmp(argv[i], "--strips=", 9) == 0)
            stripCount = std::atoi(argv[i] + 9);
        else if (std::strncmp(argv[i], "--strip-seed=", 13) == 0)
            stripSeed = std::uint32_t(std::atol(argv[i] + 13));
        else if (std::strcmp(argv[i], "--no-timing") == 0)
            timing = false;
        else if (std::strncmp(argv[i], "--full=", 7) == 0)
            fullCount = std::atoi(argv[i] + 7);
        else
            rest.push_back(argv[i]);
    }
    if (!realFolder.empty())
        PrintRealScans(realFolder, realTruth.empty() ? realFolder + "/../truth.json" : realTruth);
    // A seed given for one case replaces the shifted start altogether, so the seed printed in a
    // listing can be passed back unchanged.
    if (stripCount > 0)
        RunStripEvaluation(stripSeed ? stripSeed : first + 300000, stripCount, 1200, threads);
    if (count > 0)
        RunEvaluation(singleSeed ? singleSeed : first, count, 1200, threads);
    if (cameraCount > 0)  // camera scans of a frame in a holder or on a light box
        RunEvaluation(cameraSeed ? cameraSeed : first + 200000, cameraCount, 1200, threads, RandomCameraRecipe,
                      "camera scans");
    // A single worker, so only one full-size scan is held in memory at a time. The default of 8
    // asks for six with a frame and two without.
    if (fullCount > 0)
        RunEvaluation(first + 500000, fullCount, 9000, 1);
    // Returning before anything calls TimingScan means that no timing file is written and none has
    // to be removed.
    if (!timing)
        return 0;
    PrintFinderAgainstLoad();
    // Initialize takes the count by pointer and strips the flags it recognises from the list, so
    // it needs a variable of its own.
    int restCount = int(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    // Only after the benchmarks, because the loading one reads this file in every iteration.
    std::remove(TimingScan().Path.c_str());
    benchmark::Shutdown();
    return 0;
}
