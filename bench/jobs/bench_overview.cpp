// The overview and "save all" of a roll against reading and copying its
// files: a batch of 9000 x 6000 RGB 16-bit strip scans (three strips of four
// 35 mm frames each) is made once into a folder; then, in one run, with the
// page cache warm (or, with --cold, dropped before each timed step):
//   cat of every file to /dev/null  vs  every thumbnail and its frames, one
//   scan at a time as the window makes them, and the thumbnails' memory;
//   cp of every file into a folder  vs  every frame of every scan saved there
//   as "save all" saves it.
// Goals: overview <= 1.3 x cat, memory <= 64 MiB; save all <= 1.2 x cp.
//
//   bench_overview [--cold] [--no-save] FOLDER [SCANS]   (36 scans unless told; about 324 MB each)
// --cold drops the page cache (as root) before cat, the overview and cp;
// --no-save leaves out cp and "save all".
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "CropPlan.h"
#include "CropTIFFUnit.h"
#include "FilmScanGenerator.h"
#include "LibTiffOracle.h"
#include "Overview.h"
#include "OverviewThumb.h"
#include "ScanSource.h"

namespace fs = std::filesystem;

namespace {

// The user's frame: a little inside the film frame, as the user sets it; kept beside the scans.
TPoint UserFrame;

double Seconds(const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Shell(const std::string& command)
{
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "failed: %s\n", command.c_str());
}

bool Cold = false;

std::string ReadFile(const char* path)
{
    std::string text;
    if (std::FILE* in = std::fopen(path, "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, in))
            text += line;
        std::fclose(in);
    }
    return text;
}

// Warm: every file read once before; cold: the page cache emptied.
void PrepareCache(const std::string& files)
{
    if (Cold)
        Shell("sync && echo 3 > /proc/sys/vm/drop_caches");
    else
        Shell("cat" + files + " > /dev/null");
}

std::vector<std::string> MakeBatch(const fs::path& folder, int count)
{
    fs::create_directories(folder / "scans");
    const fs::path first = folder / "scans" / "roll-01.tif";
    if (!fs::exists(first)) {
        TScanRecipe recipe;
        recipe.Seed = 52;
        recipe.LongSide = 9000;
        recipe.StripFrames = 4;
        recipe.Strips = 3;
        recipe.FrameShareX = 0.9;
        recipe.FrameShareY = 0.9;
        const TFilmScan scan = GenerateFilmScan(recipe);
        oracle::WriteFilmScanWithLibTiff(first.string(), scan);
        std::printf("made %d x %d with %zu frames\n", scan.Width, scan.Height, scan.Frames.size());
        std::FILE* out = std::fopen((folder / "scans" / "frame.txt").c_str(), "w");
        std::fprintf(out, "%d %d\n", int(scan.Frames.front().Width * 0.95), int(scan.Frames.front().Height * 0.95));
        std::fclose(out);
    }
    std::FILE* in = std::fopen((folder / "scans" / "frame.txt").c_str(), "r");
    if (!in || std::fscanf(in, "%d %d", &UserFrame.X, &UserFrame.Y) != 2)
        throw std::runtime_error("no frame.txt beside the scans");
    std::fclose(in);
    std::vector<std::string> files;
    for (int i = 1; i <= count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "roll-%02d.tif", i);
        const fs::path path = folder / "scans" / name;
        if (!fs::exists(path))
            fs::copy_file(first, path);
        files.push_back(path.string());
    }
    return files;
}

// Where one scan's time goes, the file warm: the reduction, the finder on it, the thumbnail.
void TimeParts(const std::string& file, int count)
{
    const TMappedTIFF scan(file);
    if (!scan.RowsLieInPlace()) {
        std::printf("one scan: its rows do not lie in place, it is decoded whole\n");
        return;
    }
    const std::int32_t width = scan.Width(), height = scan.Height();
    const std::int32_t step = ReductionStep(width, height);
    TReducedImage reduced;
    std::vector<std::uint16_t> row(std::size_t(width) * std::size_t(scan.SamplesPerPixel()));
    const auto readRow = [&](std::int32_t y) {
        scan.ReadRow(y, row);
        return std::span<const std::uint16_t>(row);
    };
    const double read = Seconds([&] {
        for (int i = 0; i < 5; ++i)
            for (std::int32_t y = step / 2; y < height; y += step)
                readRow(y);
    });
    const double reduce = Seconds([&] {
        for (int i = 0; i < 5; ++i)
            reduced = ReduceImage(readRow, width, height, scan.SamplesPerPixel(), step);
    });
    TFilmFrameSearch search;
    search.Wanted = true;
    search.FrameSize = UserFrame;
    const double find = Seconds([&] {
        for (int i = 0; i < 5; ++i)
            SearchReducedImage(search, reduced, width, height, scan.Photometric());
    });
    const TThumbSize size = ThumbnailSize(width, height, count);
    const double thumb = Seconds([&] {
        for (int i = 0; i < 5; ++i)
            MakeThumbnail(reduced.Words, reduced.Width, reduced.Height, reduced.Samples, scan.Photometric(), size);
    });
    std::printf("one scan, step %d: its rows read %.1f ms, read and reduced %.1f ms, find %.1f ms, thumbnail %.1f ms\n",
                step, read * 200, reduce * 200, find * 200, thumb * 200);
}

// The scan the window reads ahead while it makes scan i.
std::string NextOf(const std::vector<std::string>& files, int i)
{
    return std::size_t(i) + 1 < files.size() ? files[std::size_t(i) + 1] : std::string();
}

std::string Joined(const std::vector<std::string>& files)
{
    std::string text;
    for (const std::string& file : files)
        text += " '" + file + "'";
    return text;
}

// cp of every file into a folder against "save all" of every frame the overview holds, the
// frames found on the scan itself first where the overview's were only drawn, as the window does.
void TimeSaveAll(const fs::path& folder, const std::vector<std::string>& files, const std::string& all,
                 TOverview overview)
{
    const fs::path copies = folder / "cp", saved = folder / "saved";
    fs::remove_all(copies);
    fs::remove_all(saved);
    fs::create_directories(copies);
    fs::create_directories(saved);
    PrepareCache(all);
    const double cp =
        Seconds([&] { Shell("cp" + all + " '" + copies.string() + "/' && sync -f '" + copies.string() + "'"); });
    fs::remove_all(copies);

    PrepareCache(all);
    int written = 0;
    const double saveAll = Seconds([&] {
        for (std::size_t i = 0; i < files.size(); ++i) {
            const TScanSource scan(files[i]);
            if (overview.NeedsSearchForCut(int(i), UserFrame)) {
                TFilmFrameSearch search;
                search.Wanted = true;
                search.FrameSize = UserFrame;
                overview.ScanRead(int(i), scan.Width(), scan.Height(), ScanFramesOf(scan.FindFrames(search)),
                                  UserFrame);
            }
            for (const TSaveAllCut& cut : overview.CutsToSave(int(i), UserFrame)) {
                const TCropPlan plan =
                    PlanCut(files[i], scan.Width(), scan.Height(), cut, {.OutputFolder = saved.string() + "/"});
                scan.SaveCut(plan.CroppedFile, plan.Rect, {});
                ++written;
            }
        }
        Shell("sync -f '" + saved.string() + "'");
    });
    std::uintmax_t savedBytes = 0;
    for (const auto& entry : fs::directory_iterator(saved))
        savedBytes += entry.file_size();
    fs::remove_all(saved);

    std::printf("cp (%s source)  %8.2f s\n", Cold ? "cold" : "warm", cp);
    std::printf("save all          %8.2f s  = %.2f x cp (goal <= 1.2), %d files, %.0f MB\n", saveAll, saveAll / cp,
                written, double(savedBytes) / 1e6);
}

}  // namespace

int main(int argc, char* argv[])
{
    std::vector<std::string> args(argv + 1, argv + argc);
    bool save = true;
    std::erase_if(args, [&](const std::string& a) {
        Cold = Cold || a == "--cold";
        save = save && a != "--no-save";
        return a.starts_with("--");
    });
    if (args.empty()) {
        std::fprintf(stderr, "usage: bench_overview [--cold] [--no-save] FOLDER [SCANS]\n");
        return 2;
    }
    const fs::path folder = args[0];
    const int count = args.size() > 1 ? std::atoi(args[1].c_str()) : 36;
    const std::vector<std::string> files = MakeBatch(folder, count);
    const std::string all = Joined(files);
    const char* cache = Cold ? "cold" : "warm";
    std::printf("load before: %s", ReadFile("/proc/loadavg").c_str());

    PrepareCache(all);
    const double cat = Seconds([&] { Shell("cat" + all + " > /dev/null"); });

    TOverview overview;
    overview.SetBatch(files);
    std::int64_t thumbBytes = 0;
    int framesFound = 0;
    PrepareCache(all);
    const double thumbs = Seconds([&] {
        TFilmFrameSearch search;
        search.Wanted = true;
        search.FrameSize = UserFrame;
        for (int i = 0; i < count; ++i) {
            const TOverviewThumb thumb = ReadScanForOverview(files[std::size_t(i)], search, count, NextOf(files, i));
            thumbBytes += std::int64_t(thumb.Thumbnail->Stride()) * thumb.Thumbnail->Height();
            const std::vector<TScanFrame> frames = ScanFramesOf(*thumb.Frames);
            framesFound += int(frames.size());
            overview.ScanRead(i, thumb.ScanWidth, thumb.ScanHeight, frames, UserFrame,
                              thumb.SearchStep > 1 ? TFrameAccuracy::Drawn : TFrameAccuracy::Exact);
        }
    });

    // The same without the finder: what the thumbnails alone cost (the finder's option off).
    PrepareCache(all);
    const double thumbsOnly = Seconds([&] {
        for (int i = 0; i < count; ++i)
            ReadScanForOverview(files[std::size_t(i)], TFilmFrameSearch{}, count, NextOf(files, i));
    });

    std::printf("scans %d, %d x %d, %.0f MB each; frames found %d\n", count, overview.Scan(0).Width,
                overview.Scan(0).Height, double(fs::file_size(files[0])) / 1e6, framesFound);
    std::printf("cat (%s)        %8.2f s\n", cache, cat);
    std::printf("overview          %8.2f s  = %.2f x cat (goal <= 1.3)\n", thumbs, thumbs / cat);
    std::printf("  without frames  %8.2f s  = %.2f x cat\n", thumbsOnly, thumbsOnly / cat);
    std::printf("thumbnails        %8.2f MiB (goal <= 64)\n", double(thumbBytes) / (1024.0 * 1024.0));
    TimeParts(files[0], count);
    if (save)
        TimeSaveAll(folder, files, all, overview);
    std::printf("load after: %s", ReadFile("/proc/loadavg").c_str());
    return 0;
}
