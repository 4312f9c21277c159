// Whether the overview's frames, found on a reduced copy of each scan, agree
// with the finder on the scan itself: the same count, found or declined for
// the same reason, and how far each edge lies off in the scan's pixels. On
// generated strip scans (seeds the finder was not tuned on) and on the real
// development set, with the user's frame unknown and with it set a little
// inside the film frame, as the window passes it.
//
//   bench_reduced_search [--strips=N] [--long-side=L] [--step=S] [--real=FOLDER]
// --step defaults to what the overview takes for that size.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CropTIFFUnit.h"
#include "FilmScanGenerator.h"
#include "OverviewThumb.h"

namespace {

struct TAgreement {
    int Scans = 0, SameCount = 0, SameDecline = 0, Frames = 0;
    std::vector<int> EdgeOff;  // per frame of an agreeing count, the largest edge difference, pixels
    std::vector<std::string> Differing;

    void Add(const std::string& name, const TFilmFrames& full, const TFilmFrames& reduced)
    {
        ++Scans;
        const bool sameCount = full.Frames.size() == reduced.Frames.size();
        SameCount += sameCount;
        SameDecline += full.Decline == reduced.Decline;
        if (!sameCount || full.Decline != reduced.Decline) {
            char line[200];
            std::snprintf(line, sizeof line, "%s: %zu frames (decline %d) on the scan, %zu (decline %d) reduced",
                          name.c_str(), full.Frames.size(), int(full.Decline), reduced.Frames.size(),
                          int(reduced.Decline));
            Differing.push_back(line);
            return;
        }
        for (std::size_t i = 0; i < full.Frames.size(); ++i) {
            const TFilmFrame &a = full.Frames[i], &b = reduced.Frames[i];
            ++Frames;
            EdgeOff.push_back(std::max({std::abs(a.Left - b.Left), std::abs(a.Top - b.Top),
                                        std::abs(a.Left + a.Width - b.Left - b.Width),
                                        std::abs(a.Top + a.Height - b.Top - b.Height)}));
        }
    }

    void Print(const char* title, int step) const
    {
        std::vector<int> off = EdgeOff;
        std::sort(off.begin(), off.end());
        const auto at = [&](double share) {
            return off.empty() ? 0 : off[std::min(off.size() - 1, std::size_t(share * double(off.size() - 1) + 0.5))];
        };
        const long within = std::count_if(off.begin(), off.end(), [&](int e) { return e <= 2 * step; });
        std::printf("%s, step %d: %d scans; count the same on %d, decline the same on %d; %d frames compared, "
                    "edge off median %d px, 95th %d px, largest %d px; within 2 steps: %ld\n",
                    title, step, Scans, SameCount, SameDecline, Frames, at(0.5), at(0.95), at(1.0), within);
        for (const std::string& line : Differing)
            std::printf("  differs: %s\n", line.c_str());
    }
};

TFilmFrameSearch SearchWith(TPoint frameSize)
{
    TFilmFrameSearch search;
    search.Wanted = true;
    search.FrameSize = frameSize;
    return search;
}

// The finder on the samples and on their reduced copy, with the frame unknown and with the given one.
void Compare(const std::string& name, std::span<const std::uint16_t> words, std::int32_t width, std::int32_t height,
             std::int32_t samples, std::uint16_t photometric, TPoint frameSize, std::int32_t step, TAgreement& unknown,
             TAgreement& given)
{
    const TReducedImage reduced = ReduceImage(words, width, height, samples, step);
    for (auto [frame, tally] : {std::pair{TPoint{}, &unknown}, std::pair{frameSize, &given}}) {
        if (tally == &given && frameSize.X == 0)
            continue;
        const TFilmFrameSearch search = SearchWith(frame);
        tally->Add(name, SearchFilmFrames(search, words, width, height, samples, photometric),
                   SearchReducedImage(search, reduced, width, height, photometric));
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    int strips = 60, longSide = 4000, step = 0;
    std::string real;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--strips=", 9) == 0)
            strips = std::atoi(argv[i] + 9);
        else if (std::strncmp(argv[i], "--long-side=", 12) == 0)
            longSide = std::atoi(argv[i] + 12);
        else if (std::strncmp(argv[i], "--step=", 7) == 0)
            step = std::atoi(argv[i] + 7);
        else if (std::strncmp(argv[i], "--real=", 7) == 0)
            real = argv[i] + 7;
    }
    TAgreement unknown, given;
    int usedStep = step;
    for (int i = 0; i < strips; ++i) {
        const TFilmScan scan = GenerateFilmScan(RandomStripRecipe(900000 + std::uint32_t(i), longSide));
        usedStep = step > 0 ? step : ReductionStep(scan.Width, scan.Height);
        TPoint frame;
        if (!scan.Frames.empty())
            frame = {std::int32_t(scan.Frames.front().Width * 0.95), std::int32_t(scan.Frames.front().Height * 0.95)};
        Compare("strip seed " + std::to_string(900000 + i), scan.Samples, scan.Width, scan.Height, scan.SamplesPerPixel,
                scan.Photometric, frame, usedStep, unknown, given);
    }
    if (strips > 0) {
        unknown.Print("Generated strips, frame unknown", usedStep);
        given.Print("Generated strips, the user's frame given", usedStep);
    }
    if (real.empty())
        return 0;
    TAgreement realUnknown, realGiven;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(real))
        if (entry.path().extension() == ".tif")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        const TMappedTIFF file(path.string());
        const TSampleArray samples = file.LoadWords();
        const std::int32_t w = file.Width(), h = file.Height(), spp = file.SamplesPerPixel();
        const std::uint16_t photometric = file.Photometric();
        usedStep = step > 0 ? step : ReductionStep(w, h);
        // The user's frame: the finder's own first frame on the scan, a little smaller.
        const TFilmFrames full = FindFilmFramesOrDecline(samples.span(), w, h, spp, photometric, {});
        TPoint frame;
        if (!full.Frames.empty())
            frame = {std::int32_t(full.Frames.front().Width * 0.95), std::int32_t(full.Frames.front().Height * 0.95)};
        Compare(path.filename().string(), samples.span(), w, h, spp, photometric, frame, usedStep, realUnknown,
                realGiven);
    }
    realUnknown.Print("Real scans, frame unknown", usedStep);
    realGiven.Print("Real scans, the user's frame given", usedStep);
    return 0;
}
