// LoadTIFFAsWords on a 9000 x 6000 RGB scan, against F (copying the same
// number of bytes into a fresh array) and against libtiff reading the
// strips into one buffer. Inputs: scripts/make-bench-inputs.sh.
//
// Goals: little-endian load <= 1.2 F and <= 0.6 libtiff; big-endian <= 1.5 F;
// planar <= 2 F; peak resident memory of a load <= the array + 16 MiB.
// The same scan compressed by libtiff (Deflate with the horizontal
// predictor, and LZW, strips of 16 rows): load <= libtiff's strip loop.
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "../BenchInputs.h"
#include "CropTIFFUnit.h"

namespace {

bool InputExists(benchmark::State& state, const std::string& path)
{
    if (std::ifstream(path).good())
        return true;
    state.SkipWithError(("missing " + path + ": run scripts/make-bench-inputs.sh").c_str());
    return false;
}

void Load(benchmark::State& state, const char* name)
{
    const std::string path = InputPath(name);
    if (!InputExists(state, path))
        return;
    std::size_t bytes = 0;
    for (auto _ : state) {
        TSampleArray samples = LoadFile(path);
        bytes = samples.size() * 2;
        benchmark::DoNotOptimize(samples.data());
    }
    state.SetBytesProcessed(std::int64_t(bytes * state.iterations()));
}

// F: the same bytes copied into a freshly allocated array.
void CopyIntoFreshArray(benchmark::State& state)
{
    const std::string path = InputPath("scan-le.tif");
    if (!InputExists(state, path))
        return;
    const TSampleArray source = LoadFile(path);
    for (auto _ : state) {
        TSampleArray copy(source.size());
        std::memcpy(copy.data(), source.data(), source.size() * 2);
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(std::int64_t(source.size() * 2 * state.iterations()));
}

// libtiff into a buffer of the same kind as ours, or into plain malloc
// memory as an ordinary libtiff program would do.
void LibTiffStrips(benchmark::State& state, const char* name, bool plainMalloc)
{
    const std::string path = InputPath(name);
    if (!InputExists(state, path))
        return;
    std::size_t bytes = 0;
    for (auto _ : state) {
        TIFF* tif = TIFFOpen(path.c_str(), "r");
        std::uint32_t width = 0, height = 0;
        std::uint16_t channels = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
        TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &channels);
        bytes = std::size_t(width) * height * channels * 2;
        TSampleArray samples(plainMalloc ? 0 : bytes / 2);
        void* plain = plainMalloc ? std::malloc(bytes) : nullptr;
        auto* out = static_cast<std::uint8_t*>(plainMalloc ? plain : samples.data());
        std::size_t at = 0;
        for (tstrip_t s = 0; s < TIFFNumberOfStrips(tif); ++s) {
            const tmsize_t n = TIFFReadEncodedStrip(tif, s, out + at, tmsize_t(bytes - at));
            if (n < 0)
                break;
            at += std::size_t(n);
        }
        TIFFClose(tif);
        benchmark::DoNotOptimize(out);
        std::free(plain);
    }
    state.SetBytesProcessed(std::int64_t(bytes * state.iterations()));
}

std::int64_t StatusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::atoll(line.c_str() + std::strlen(field));
    return -1;
}

// Peak resident memory of one load beyond its sample array: the high-water
// mark is reset to the current size first.
void PeakMemory(benchmark::State& state, const char* name)
{
    const std::string path = InputPath(name);
    if (!InputExists(state, path))
        return;
    double overArrayMiB = 0;
    for (auto _ : state) {
        std::ofstream("/proc/self/clear_refs") << "5";
        const std::int64_t before = StatusKiB("VmRSS:");
        TSampleArray samples = LoadFile(path);
        const std::int64_t peak = StatusKiB("VmHWM:");
        overArrayMiB = (double(peak - before) * 1024 - double(samples.size() * 2)) / (1 << 20);
    }
    state.counters["over_array_MiB"] = overArrayMiB;
}

}  // namespace

BENCHMARK(CopyIntoFreshArray)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Load, little_endian, "scan-le.tif")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Load, big_endian, "scan-be.tif")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Load, planar, "scan-planar.tif")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(LibTiffStrips, little_endian, "scan-le.tif", false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(LibTiffStrips, little_endian_malloc, "scan-le.tif", true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Load, deflate_predictor, "scan-deflate-p2.tif")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(LibTiffStrips, deflate_predictor, "scan-deflate-p2.tif", false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Load, lzw, "scan-lzw.tif")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(LibTiffStrips, lzw, "scan-lzw.tif", false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(PeakMemory, little_endian, "scan-le.tif")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PeakMemory, big_endian, "scan-be.tif")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PeakMemory, planar, "scan-planar.tif")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PeakMemory, deflate_predictor, "scan-deflate-p2.tif")->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
