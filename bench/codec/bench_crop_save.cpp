// Crop-and-save of an 8500 x 5600 frame out of a 9000 x 6000 RGB scan, in
// both byte orders: the rows written straight from the source against the
// earlier way (cut the frame into a new array, then write that), and
// against one plain write of as many bytes. Each run happens in a child
// process, which reports its time and the peak of its resident memory
// above the loaded source, so no run inherits another's peak.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "CropTIFFUnit.h"
#include "CropWords.h"
#include "NoiseSamples.h"

namespace {

constexpr int kSourceWidth = 9000, kSourceHeight = 6000, kSamples = 3;
constexpr TSampleRect kFrameOf{{}, kSourceWidth, kSourceHeight, 250, 200, 8500, 5600};
constexpr std::uint64_t kFrameBytes = std::uint64_t(8500) * 5600 * kSamples * 2;

const std::vector<std::uint16_t>& Source()
{
    static const std::vector<std::uint16_t> source = NoiseSamples(std::size_t(kSourceWidth) * kSourceHeight * kSamples);
    return source;
}

// Disk rather than memory, and each file removed after its run.
std::string Target()
{
    static const std::string folder = [] {
        std::string path = "/var/tmp/vellora-bench-crop-" + std::to_string(getpid());
        if (mkdir(path.c_str(), 0700) != 0)
            throw std::runtime_error("cannot create " + path);
        return path;
    }();
    return folder + "/crop.tif";
}

long StatusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    return -1;
}

const TTIFFTagList& Tags()
{
    static const TTIFFTagList tags = TCropTIFF::PrepareTagsForSaving({}, 5600, kSamples, false, true, 88.1);
    return tags;
}

enum class TWay { Rows, CutThenWrite, PlainWrite };

void SaveOnce(TWay way, bool bigEndian)
{
    const std::vector<std::uint16_t>& source = Source();
    TSampleRect frame = kFrameOf;
    frame.Source = source;
    switch (way) {
    case TWay::Rows:
        CheckCropFrame(source, kSourceWidth, kSourceHeight, kSamples, frame.X, frame.Y, frame.Width, frame.Height);
        TCropTIFF().SaveRectAsTIFF(Target(), frame, kSamples, bigEndian, Tags(), {});
        break;
    case TWay::CutThenWrite: {
        const TSampleArray cut =
            CropWords(source, kSourceWidth, kSourceHeight, kSamples, frame.X, frame.Y, frame.Width, frame.Height);
        TCropTIFF().SaveWordsAsTIFF(Target(), frame.Width, frame.Height, kSamples, cut.span(), bigEndian, Tags(), {});
        break;
    }
    case TWay::PlainWrite: {
        const int fd = open(Target().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const char* bytes = reinterpret_cast<const char*>(source.data());
        for (std::uint64_t done = 0; done < kFrameBytes;) {
            const ssize_t written = write(fd, bytes + done, kFrameBytes - done);
            if (written <= 0)
                throw std::runtime_error("plain write failed");
            done += std::uint64_t(written);
        }
        close(fd);
        break;
    }
    }
}

struct TMeasurement {
    double Seconds = 0;
    double PeakMiBBeyondSource = 0;
};

// In a child: the source is already resident (shared with the parent), so
// the peak above the resident size at the start is the save's own.
TMeasurement MeasureInChild(TWay way, bool bigEndian)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        throw std::runtime_error("pipe");
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = StatusKb("VmRSS");
        const auto start = std::chrono::steady_clock::now();
        SaveOnce(way, bigEndian);
        TMeasurement m;
        m.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        m.PeakMiBBeyondSource = double(StatusKb("VmHWM") - before) / 1024.0;
        (void)!write(pipeEnds[1], &m, sizeof m);
        _exit(0);
    }
    close(pipeEnds[1]);
    TMeasurement m;
    const bool read = ::read(pipeEnds[0], &m, sizeof m) == sizeof m;
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    unlink(Target().c_str());
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the measuring child failed");
    return m;
}

void BM_CropSave(benchmark::State& state, TWay way, bool bigEndian)
{
    Source();  // made and resident before any child starts
    Target();  // one folder, made here: a child's would outlive the child
    double peak = 0;
    for (auto _ : state) {
        const TMeasurement m = MeasureInChild(way, bigEndian);
        state.SetIterationTime(m.Seconds);
        peak = std::max(peak, m.PeakMiBBeyondSource);
    }
    state.counters["peak_MiB_beyond_source"] = peak;
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kFrameBytes));
}

void Configure(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);
    // The least time shows the cost itself; the disk's write-back only ever adds.
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

BENCHMARK_CAPTURE(BM_CropSave, RowsLittleEndian, TWay::Rows, false)->Apply(Configure);
BENCHMARK_CAPTURE(BM_CropSave, CutThenWriteLittleEndian, TWay::CutThenWrite, false)->Apply(Configure);
BENCHMARK_CAPTURE(BM_CropSave, RowsBigEndian, TWay::Rows, true)->Apply(Configure);
BENCHMARK_CAPTURE(BM_CropSave, CutThenWriteBigEndian, TWay::CutThenWrite, true)->Apply(Configure);
BENCHMARK_CAPTURE(BM_CropSave, PlainWriteOfTheSameBytes, TWay::PlainWrite, false)->Apply(Configure);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const std::string target = Target();
    rmdir(target.substr(0, target.rfind('/')).c_str());
    return 0;
}
