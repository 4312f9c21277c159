// Saving a full-frame RGB crop against one plain write of the same bytes;
// the flush that replacing an existing file adds is measured on its own.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "../BenchInputs.h"
#include "CropTIFFUnit.h"
#include "NoiseSamples.h"

namespace {

constexpr int kWidth = 8500, kHeight = 5600, kSamples = 3;

const std::vector<std::uint16_t>& Pixels()
{
    static const std::vector<std::uint16_t> pixels = NoiseSamples(std::size_t(kWidth) * kHeight * kSamples);
    return pixels;
}

// A folder of its own under /var/tmp, which is disk rather than memory;
// each benchmark removes its files, the folder goes at exit.
class TBenchFolder {
public:
    TBenchFolder() : FPath("/var/tmp/vellora-bench-" + std::to_string(getpid()))
    {
        if (mkdir(FPath.c_str(), 0700) != 0)
            throw std::runtime_error("cannot create " + FPath);
    }
    ~TBenchFolder() { rmdir(FPath.c_str()); }
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

const std::string& Folder()
{
    static const TBenchFolder folder;
    return folder.Path();
}

const TTIFFTagList& ScanTags()
{
    static const TTIFFTagList tags = RgbScanTags(kHeight, 88.8);
    return tags;
}

void Save(const std::string& path, bool bigEndian)
{
    TCropTIFF().SaveWordsAsTIFF(path, kWidth, kHeight, kSamples, Pixels(), bigEndian, ScanTags(), {});
}

// What any program pays at least: create, one write, close.
void PlainWrite(const std::string& path)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw std::runtime_error("cannot create " + path);
    const auto& pixels = Pixels();
    const char* data = reinterpret_cast<const char*>(pixels.data());
    std::size_t left = pixels.size() * sizeof(std::uint16_t);
    while (left > 0) {
        const ssize_t written = write(fd, data, left);
        if (written <= 0)
            throw std::runtime_error("write failed");
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    close(fd);
}

void SetBytes(benchmark::State& state)
{
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(Pixels().size() * 2));
}

void BM_PlainWriteNewFile(benchmark::State& state)
{
    const std::string path = Folder() + "/plain.tif";
    Pixels();
    for (auto _ : state) {
        PlainWrite(path);
        state.PauseTiming();
        unlink(path.c_str());
        state.ResumeTiming();
    }
    SetBytes(state);
}

void BM_SaveWordsAsTIFFNewFile(benchmark::State& state)
{
    const bool bigEndian = state.range(0) != 0;
    const std::string path = Folder() + "/saved.tif";
    Pixels();
    for (auto _ : state) {
        Save(path, bigEndian);
        state.PauseTiming();
        unlink(path.c_str());
        state.ResumeTiming();
    }
    state.SetLabel(bigEndian ? "MM" : "II");
    SetBytes(state);
}

// Replacing a file flushes the new one to disk before the rename.
void BM_SaveWordsAsTIFFReplacing(benchmark::State& state)
{
    const std::string path = Folder() + "/replaced.tif";
    Save(path, false);
    for (auto _ : state)
        Save(path, false);
    unlink(path.c_str());
    SetBytes(state);
}

}  // namespace

BENCHMARK(BM_PlainWriteNewFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveWordsAsTIFFNewFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveWordsAsTIFFReplacing)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
