// The background parts of the load and crop-and-save jobs on a scan-sized
// image: they decide how long the window stays busy.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "CropSaveWork.h"
#include "LoadWork.h"

namespace {

constexpr int kWidth = 4000, kHeight = 3000, kSamples = 3;

class TScanFile {
public:
    TScanFile()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vellora-bench-XXXXXX").string();
        FFolder = ::mkdtemp(pattern.data());
        TSampleArray words(std::size_t(kWidth) * kHeight * kSamples);
        for (std::size_t i = 0; i < words.size(); ++i)
            words[i] = std::uint16_t(i * 2654435761u >> 16);
        TTIFFTag bits;
        bits.TagID = 258;
        bits.DataType = 3;
        bits.Count = 3;
        bits.RawData = {16, 0, 16, 0, 16, 0};
        TTIFFTag photometric;
        photometric.TagID = 262;
        photometric.DataType = 3;
        photometric.Count = 1;
        photometric.IsInline = true;
        photometric.Value.AsDWORD = 2;
        TTIFFTag samples = photometric;
        samples.TagID = 277;
        samples.Value.AsDWORD = kSamples;
        TTIFFTag uncompressed = photometric;
        uncompressed.TagID = 259;
        uncompressed.Value.AsDWORD = 1;
        TCropTIFF().SaveWordsAsTIFF(Source(), kWidth, kHeight, kSamples, words.span(), false,
                                    {bits, uncompressed, photometric, samples}, {});
    }
    ~TScanFile()
    {
        std::error_code ignored;
        std::filesystem::remove_all(FFolder, ignored);
    }
    std::string Source() const { return (FFolder / "scan.tif").string(); }
    std::string Output() const { return (FFolder / "[] scan.tif").string(); }

private:
    std::filesystem::path FFolder;
};

const TScanFile& Scan()
{
    static const TScanFile scan;
    return scan;
}

void BM_LoadJobWork(benchmark::State& state)
{
    TPublishedAdjustments adjustments;
    adjustments.Publish({20, 1.5, 0.8});
    for (auto _ : state) {
        TLoadResult result = LoadImageFile(Scan().Source(), adjustments);
        benchmark::DoNotOptimize(result.Bitmap.get());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(kWidth) * kHeight * kSamples * 2);
}
BENCHMARK(BM_LoadJobWork)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CropSaveJobWork(benchmark::State& state)
{
    TPublishedAdjustments adjustments;
    const TLoadResult source = LoadImageFile(Scan().Source(), adjustments);
    TCropSaveRequest request;
    request.CroppedFile = Scan().Output();
    request.Words = source.Words;
    request.ImageWidth = source.Width;
    request.ImageHeight = source.Height;
    request.Samples = source.Samples;
    request.Rect = {200, 150, 3600, 2400};
    request.RemainingPercent = 72.0;
    request.Tags = source.Tags;
    for (auto _ : state)
        benchmark::DoNotOptimize(CropAndSave(request));
    state.SetBytesProcessed(state.iterations() * std::int64_t(3600) * 2400 * kSamples * 2);
}
BENCHMARK(BM_CropSaveJobWork)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
