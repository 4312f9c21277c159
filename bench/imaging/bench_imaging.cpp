// The image operations on a 9000 x 6000 RGB scan, against the baseline F:
// a copy of the same 324 MB into a freshly allocated array.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <cstring>

#include "CropWords.h"
#include "DisplayRender.h"
#include "ImageTransform.h"
#include "SampleArray.h"

namespace {

constexpr int kWidth = 9000;
constexpr int kHeight = 6000;
constexpr int kSamples = 3;
constexpr std::size_t kWords = std::size_t(kWidth) * kHeight * kSamples;

const TSampleArray& Scan()
{
    static const TSampleArray scan = [] {
        TSampleArray words(kWords);
        std::uint32_t x = 2463534242u;  // xorshift: values of a real scan's spread
        for (std::uint16_t& w : words) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            w = std::uint16_t(x);
        }
        return words;
    }();
    return scan;
}

void Configure(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true);
}

// F: the copy of the scan into a fresh array, allocation and release included.
double CopySeconds()
{
    const auto start = std::chrono::steady_clock::now();
    TSampleArray copy(kWords);
    std::memcpy(copy.data(), Scan().data(), kWords * sizeof(std::uint16_t));
    benchmark::DoNotOptimize(copy.data());
    copy.reset();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the loop and reports its time per iteration as a multiple of F, in
// the counter "xF". F (the median of three) is taken afresh before every
// repetition, so the two meet the same load of a shared machine.
template <typename TBody>
void RunAgainstCopy(benchmark::State& state, TBody&& body)
{
    double copies[3] = {CopySeconds(), CopySeconds(), CopySeconds()};
    std::sort(std::begin(copies), std::end(copies));
    const double copy = copies[1];
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        body();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["xF"] = seconds / double(state.iterations()) / copy;
}

void BM_CopyF(benchmark::State& state)
{
    RunAgainstCopy(state, [] { CopySeconds(); });
}
BENCHMARK(BM_CopyF)->Apply(Configure);

void BM_Render(benchmark::State& state, int brightness, double contrast, double gamma)
{
    const TSampleArray& scan = Scan();
    RunAgainstCopy(state, [&] {
        auto bitmap = RenderToBitmap(scan.span(), kWidth, kHeight, kSamples, 2, brightness, contrast, gamma);
        benchmark::DoNotOptimize(bitmap->Bits());
    });
}
BENCHMARK_CAPTURE(BM_Render, neutral, 0, 0.0, 1.0)->Apply(Configure);
BENCHMARK_CAPTURE(BM_Render, adjusted, 40, 2.5, GammaFromTrackBar(30))->Apply(Configure);

void BM_Transform(benchmark::State& state, TTransformType type)
{
    const TSampleArray& scan = Scan();
    RunAgainstCopy(state, [&] {
        TSampleArray result;
        int w = 0, h = 0;
        TransformWords(scan.span(), kWidth, kHeight, kSamples, type, result, w, h);
        benchmark::DoNotOptimize(result.data());
    });
}
BENCHMARK_CAPTURE(BM_Transform, invert, ttInvert)->Apply(Configure);
BENCHMARK_CAPTURE(BM_Transform, flipH, ttFlipH)->Apply(Configure);
BENCHMARK_CAPTURE(BM_Transform, rotate180, tt180)->Apply(Configure);
BENCHMARK_CAPTURE(BM_Transform, rotate90CW, tt90CW)->Apply(Configure);
BENCHMARK_CAPTURE(BM_Transform, rotate90CCW, tt90CCW)->Apply(Configure);

void BM_Crop(benchmark::State& state)
{
    const TSampleArray& scan = Scan();
    RunAgainstCopy(state, [&] {
        TSampleArray cut = CropWords(scan.span(), kWidth, kHeight, kSamples, 250, 200, 8500, 5600);
        benchmark::DoNotOptimize(cut.data());
    });
}
BENCHMARK(BM_Crop)->Apply(Configure);

}  // namespace

BENCHMARK_MAIN();
