// "Next" from a cold disk with and without the next scan read ahead: the
// page cache is dropped, the current scan is loaded and looked at for a
// while (the read ahead runs then), and the load of the next scan is timed.
// Also reports how much of the next scan is resident, as fincore(1) sees it,
// a moment after the current one was shown.
//
// Run as root (it writes /proc/sys/vm/drop_caches); never part of the tests.
// Inputs: scan-le.tif and scan-be.tif in $VELLORA_BENCH_DIR (default
// /var/tmp/vellora-bench), made by scripts/make-bench-inputs.sh.
// Goal: "next" with the read ahead costs what a load from the page cache costs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "../BenchInputs.h"
#include "ReadAhead.h"

namespace {

// How long the user looks at the current scan before asking for the next.
std::chrono::milliseconds DwellTime()
{
    const char* ms = std::getenv("VELLORA_BENCH_DWELL_MS");
    return std::chrono::milliseconds(ms ? std::atoi(ms) : 2000);
}

bool DropPageCache()
{
    ::sync();
    std::ofstream drop("/proc/sys/vm/drop_caches");
    drop << "3\n";
    drop.flush();
    return bool(drop);
}

// The share of the file in the page cache, from fincore's byte counts.
double ResidentShare(const std::string& path)
{
    const std::string command = "fincore --bytes --noheadings --output RES,SIZE '" + path + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    double resident = 0, size = 0;
    const int read = std::fscanf(pipe, "%lf %lf", &resident, &size);
    ::pclose(pipe);
    return read == 2 && size > 0 ? resident / size : -1;
}

enum class ENext { Cold, ReadAhead, Warm };

void Next(benchmark::State& state, ENext mode)
{
    const std::string current = InputPath("scan-le.tif");
    const std::string next = InputPath("scan-be.tif");
    if (!std::ifstream(current).good() || !std::ifstream(next).good()) {
        state.SkipWithError("missing inputs: run scripts/make-bench-inputs.sh");
        return;
    }
    double residentShown = 0, residentLater = 0;
    for (auto _ : state) {
        if (!DropPageCache()) {
            state.SkipWithError("cannot drop the page cache: run as root");
            return;
        }
        benchmark::DoNotOptimize(LoadFile(current).data());
        if (mode == ENext::ReadAhead)
            ReadAheadInBackground(next);
        if (mode == ENext::Warm)
            benchmark::DoNotOptimize(LoadFile(next).data());
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        residentShown += ResidentShare(next);
        std::this_thread::sleep_for(DwellTime() - std::chrono::milliseconds(200));
        residentLater += ResidentShare(next);

        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(LoadFile(next).data());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["resident_after_0.2s"] = residentShown / double(state.iterations());
    state.counters["resident_before_next"] = residentLater / double(state.iterations());
}

}  // namespace

BENCHMARK_CAPTURE(Next, cold_disk, ENext::Cold)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Next, read_ahead, ENext::ReadAhead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Next, page_cache, ENext::Warm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
