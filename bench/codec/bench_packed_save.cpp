// Saving an 8500 x 5600 crop of a 9000 x 6000 RGB 16-bit scan in the
// source's packing: Deflate and LZW, with and without the predictor,
// against the command-line copier of the TIFF library doing the same to
// the same crop's worth of data (time and size), and an uncompressed save
// with and without the read-back proof. The least of several runs, each
// file removed after its run.
//
//   bench_packed_save [runs [plain]]   (default 3; plain: only the uncompressed save)
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "../BenchInputs.h"
#include "CropTIFFUnit.h"
#include "TIFFWriter.h"

extern char** environ;

namespace {

constexpr int kWidth = 9000, kHeight = 6000, kSamples = 3;
constexpr TSampleRect kFrameOf{{}, kWidth, kHeight, 250, 200, 8500, 5600};

// A scan's look rather than noise: smooth tones with grain in the low
// eight bits, which is what limits any lossless packing of real scans.
std::vector<std::uint16_t> ScanLikeSamples()
{
    std::vector<std::uint16_t> samples(std::size_t(kWidth) * kHeight * kSamples);
    std::uint32_t state = 12345;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < kSamples; ++c) {
                state = state * 1664525u + 1013904223u;
                const double tone = 26000 + 14000 * std::sin(x / (600.0 + 90 * c)) * std::cos(y / 850.0);
                const int grain = int(state >> 25) + int((state >> 9) & 0x7F) - 128;
                samples[(std::size_t(y) * kWidth + x) * kSamples + c] = std::uint16_t(int(tone) + grain);
            }
    return samples;
}

std::string Folder()
{
    static const std::string folder = [] {
        std::string path = "/var/tmp/vellora-bench-packed-" + std::to_string(getpid());
        if (mkdir(path.c_str(), 0700) != 0)
            throw std::runtime_error("cannot create " + path);
        return path;
    }();
    return folder;
}

std::uint64_t SizeOf(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? std::uint64_t(info.st_size) : 0;
}

double CpuSeconds()
{
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(self.ru_utime) + seconds(self.ru_stime) + seconds(children.ru_utime) + seconds(children.ru_stime);
}

struct TTimes {
    double Wall = 1e30, Cpu = 1e30;  // the least of the runs, each
};

// The file of the last run stays for its size. On a shared machine the
// processor time (all threads, or the child's) says more than the wall.
TTimes LeastTimes(int runs, const std::function<void()>& run, const std::string& output)
{
    TTimes least;
    for (int i = 0; i < runs; ++i) {
        unlink(output.c_str());
        sync();
        const double cpu = CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        run();
        least.Wall =
            std::min(least.Wall, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        least.Cpu = std::min(least.Cpu, CpuSeconds() - cpu);
    }
    return least;
}

void RunCopier(const std::string& method, const std::string& from, const std::string& to)
{
    std::vector<std::string> args = {"tiffcp", "-c", method, from, to};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, "tiffcp", nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("tiffcp cannot be started");
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("tiffcp failed");
}

class TWithoutProof : public TFileSystemCalls {
public:
    bool ReadsBackBeforeNaming() const override { return false; }
};

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::vector<std::uint16_t> source = ScanLikeSamples();
    TSampleRect frame = kFrameOf;
    frame.Source = source;
    const TTIFFTagList tags = RgbScanTags(frame.Height, 88.1);
    const std::string plain = Folder() + "/plain.tif", ours = Folder() + "/ours.tif", theirs = Folder() + "/theirs.tif";
    TCropTIFF().SaveRectAsTIFF(plain, frame, kSamples, false, tags, {});

    struct TCase {
        const char* Method;
        TSaveFormat Format;
    };
    const TCase cases[] = {{"zip", {16, 8, 1}}, {"zip:2", {16, 8, 2}}, {"lzw", {16, 5, 1}}, {"lzw:2", {16, 5, 2}}};
    TWithoutProof bare;
    std::printf("%-7s %23s %23s %23s   %s\n", "packing", "ours: wall, cpu s", "ours unproven", "tiffcp: wall, cpu s",
                "MB ours / tiffcp");
    const bool plainOnly = argc > 2 && std::string(argv[2]) == "plain";
    for (const TCase& c : cases) {
        if (plainOnly)
            break;
        const TTimes mine = LeastTimes(
            runs, [&] { TCropTIFF().SaveRectAsTIFF(ours, frame, kSamples, false, tags, {}, c.Format); }, ours);
        const TTimes unproven = LeastTimes(
            runs, [&] { WritePackedTIFF(ours, frame, kSamples, false, tags, {}, c.Format, {}, bare); }, ours);
        const TTimes copier = LeastTimes(
            runs, [&] { RunCopier(c.Method, plain, theirs); }, theirs);
        const double oursSize = double(SizeOf(ours)), theirsSize = double(SizeOf(theirs));
        std::printf("%-7s %11.2f %11.2f %11.2f %11.2f %11.2f %11.2f   %.1f / %.1f (%+.2f %%)\n", c.Method, mine.Wall,
                    mine.Cpu, unproven.Wall, unproven.Cpu, copier.Wall, copier.Cpu, oursSize / 1e6, theirsSize / 1e6,
                    100 * (oursSize / theirsSize - 1));
    }

    const auto printProof = [](const char* what, const TTimes& withProof, const TTimes& withoutProof) {
        std::printf("%s: %.3f s (cpu %.3f) with the proof, %.3f s (cpu %.3f) without: %+.1f %%\n", what, withProof.Wall,
                    withProof.Cpu, withoutProof.Wall, withoutProof.Cpu, 100 * (withProof.Wall / withoutProof.Wall - 1));
    };
    printProof(
        "uncompressed 16-bit",
        LeastTimes(
            runs + 2, [&] { WriteTIFFFile(ours, frame, kSamples, false, tags, {}, DefaultFileSystemCalls()); }, ours),
        LeastTimes(
            runs + 2, [&] { WriteTIFFFile(ours, frame, kSamples, false, tags, {}, bare); }, ours));
    // 8 bits, or pages beside the image, go through the packing writer even
    // uncompressed; an 8-bit scan's words are its values times 257.
    const TSaveFormat eightBit{8, 1, 1};
    std::vector<std::uint16_t> eightBitSource(source.size());
    for (std::size_t i = 0; i < source.size(); ++i)
        eightBitSource[i] = std::uint16_t(source[i] >> 8) * 257;
    frame.Source = eightBitSource;
    printProof(
        "uncompressed 8-bit ",
        LeastTimes(
            runs + 2, [&] { TCropTIFF().SaveRectAsTIFF(ours, frame, kSamples, false, tags, {}, eightBit); }, ours),
        LeastTimes(
            runs + 2, [&] { WritePackedTIFF(ours, frame, kSamples, false, tags, {}, eightBit, {}, bare); }, ours));
    for (const std::string& path : {plain, ours, theirs})
        unlink(path.c_str());
    rmdir(Folder().c_str());
    return 0;
}
